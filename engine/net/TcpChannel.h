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
    static std::shared_ptr<TcpChannel> Accepted(std::shared_ptr<asio::io_context> io, asio::ip::tcp::socket socket,
                                                size_t maxMessageSize);
    // Starts connecting to host:port; Closed with a reason when it fails or
    // takes longer than timeout.
    static std::shared_ptr<TcpChannel> Connect(const std::string& host, uint16_t port, size_t maxMessageSize,
                                               std::chrono::milliseconds timeout);

    ~TcpChannel() override;

    State GetState() const override { return state; }
    void Poll() override;
    void Send(std::span<const uint8_t> message) override;
    void Flush() override;
    bool Receive(std::vector<uint8_t>& message) override;
    void Close() override;
    void Abort(const std::string& reason) override;
    std::string Address() const override { return address; }
    std::string CloseReason() const override { return reason; }

    // Received bytes (frames with their headers, and a partial frame) not yet
    // taken by Receive. Reading pauses once the framed part reaches ReceiveBacklog.
    size_t BufferedBytes() const { return (inbox.size() - inboxStart) + receivedBytes; }
    // Bytes queued for sending and not yet handed to the kernel.
    size_t ReceivedCount() const override { return received.size(); }
    size_t QueuedBytes() const override { return outbox.size() + writing.size(); }
    uint64_t BytesWritten() const override { return bytesWritten; }
    uint64_t BytesRead() const override { return bytesRead; }

    // Longest time a requested close waits for the send queue to drain and
    // then for the peer to close its side.
    static constexpr std::chrono::seconds CloseFlushLimit{1};
    // A peer that stops reading must not grow our memory: once this many
    // largest messages wait unsent, the channel fails.
    static constexpr size_t SendQueueMessages = 16;

private:
    TcpChannel(std::shared_ptr<asio::io_context> io, size_t maxMessageSize, bool ownsIo);

    // Waits until the socket is readable, then reads what is there into the
    // one read buffer that every channel of the thread shares.
    void StartRead();
    void OnReadable(const asio::error_code& error);
    // Moves whole frames from inbox to received while the backlog allows.
    // False when a frame breaks the limit (the channel has failed).
    bool ParseFrames();
    size_t ReceiveBacklog() const { return maxMessageSize + 4; }
    void StartWrite();
    void OnConnected();
    void Linger();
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

    std::vector<uint8_t> inbox;  // unparsed bytes
    uint64_t bytesWritten = 0;
    uint64_t bytesRead = 0;
    size_t inboxStart = 0;
    std::deque<std::vector<uint8_t>> received;
    size_t receivedBytes = 0;
    // Reading stops while the owner has not taken a largest message's worth of
    // received data, so a flooding peer is held back by TCP, not by our memory.
    bool readPaused = false;

    std::vector<uint8_t> outbox;   // frames waiting for the next write
    std::vector<uint8_t> writing;  // frames being written
    bool writeInFlight = false;
    bool closeRequested = false;
    // Everything is written and our side shut: reading only to see the peer close.
    bool lingering = false;
    Clock::time_point closeDeadline;
};

}  // namespace engine::net
