#pragma once

#include <deque>
#include <memory>
#include <utility>

#include "engine/net/MessageChannel.h"

namespace engine::net {

// In-process channel: the two ends of one pipe, for the host's own client and
// for tests. A message sent on one end is received on the other at its next poll.
class LocalChannel : public MessageChannel {
public:
    static std::pair<std::shared_ptr<LocalChannel>, std::shared_ptr<LocalChannel>> CreatePair();

    State GetState() const override;
    void Poll() override {}
    void Send(std::span<const uint8_t> message) override;
    bool Receive(std::vector<uint8_t>& message) override;
    void Close() override;
    void Abort(const std::string& reason) override;
    std::string Address() const override { return "local"; }
    std::string CloseReason() const override;

private:
    struct Pipe {
        std::deque<std::vector<uint8_t>> queue[2];
        bool closed[2] = {false, false};
        std::string reason;
    };

    LocalChannel(std::shared_ptr<Pipe> pipe, int side) : pipe(std::move(pipe)), side(side) {}

    std::shared_ptr<Pipe> pipe;
    int side;
};

}  // namespace engine::net
