#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engine/net/MessageChannel.h"

// A channel standing in for a socket: it counts what it is given (with the
// four bytes of a frame's length, as on TCP) and hands the server whatever a
// scripted client delivered into it.
class CountingChannel : public engine::net::MessageChannel {
public:
    size_t bytes = 0;
    size_t messages = 0;

    void Deliver(std::span<const uint8_t> message) { inbox.emplace_back(message.begin(), message.end()); }

    State GetState() const override { return State::Open; }
    void Poll() override {}
    void Send(std::span<const uint8_t> message) override {
        bytes += message.size() + 4;
        ++messages;
    }
    size_t ReceivedCount() const override { return inbox.size(); }
    bool Receive(std::vector<uint8_t>& message) override {
        if (inbox.empty()) return false;
        message = std::move(inbox.front());
        inbox.pop_front();
        return true;
    }
    void Close() override {}
    void Abort(const std::string&) override {}
    std::string Address() const override { return "bench"; }
    std::string CloseReason() const override { return ""; }

private:
    std::deque<std::vector<uint8_t>> inbox;
};
