#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/MessageChannel.h"

namespace engine::net {

// A message channel over one TCP socket. Frames are a u32 little-endian payload
// length and the payload. Asio runs non-blocking and only inside Poll (or the
// listener's poll for accepted sockets), so every callback is on the main thread.
class TcpChannel : public MessageChannel, public std::enable_shared_from_this<TcpChannel> {
public:
    using Clock = std::chrono::steady_clock;

    // An accepted socket that shares the listener's I/O context.
    static std::shared_ptr<TcpChannel> Accepted(std::shared_ptr<asio::io_context> io,
                                                asio::ip::tcp::socket socket,
                                                size_t maxMessageSize);
    // Starts connecting to host:port; Closed with a reason when it fails or
    // takes longer than timeout.
    static std::shared_ptr<TcpChannel> Connect(const std::string& host, uint16_t port,
                                               size_t maxMessageSize,
                                               std::chrono::milliseconds timeout);

    ~TcpChannel() override;

    State GetState() const override { return state; }
    void Poll() override;
    void Send(std::span<const uint8_t> message) override;
    bool Receive(std::vector<uint8_t>& message) override;
    void Close() override;
    void Abort(const std::string& reason) override;
    std::string Address() const override { return address; }
    std::string CloseReason() const override { return reason; }

    // Longest time a requested close waits for the send queue to drain.
    static constexpr std::chrono::seconds CloseFlushLimit{1};

private:
    TcpChannel(std::shared_ptr<asio::io_context> io, size_t maxMessageSize, bool ownsIo);

    void StartRead();
    void OnRead(const asio::error_code& error, size_t bytes);
    void StartWrite();
    void OnConnected();
    void Fail(const std::string& why);
    void FinishClose();

    std::shared_ptr<asio::io_context> io;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer connectTimer;
    size_t maxMessageSize;
    bool ownsIo;

    State state = State::Connecting;
    std::string address;
    std::string reason;

    std::vector<uint8_t> readChunk;
    std::vector<uint8_t> inbox;  // unparsed bytes
    size_t inboxStart = 0;
    std::deque<std::vector<uint8_t>> received;

    std::vector<uint8_t> outbox;   // frames waiting for the next write
    std::vector<uint8_t> writing;  // frames being written
    bool writeInFlight = false;
    bool closeRequested = false;
    Clock::time_point closeDeadline;
};

}  // namespace engine::net
