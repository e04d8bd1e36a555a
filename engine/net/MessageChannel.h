#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

// One reliable, ordered pipe of whole messages to a peer (TCP or in-process).
// Nothing happens on its own: the owner polls it on the main thread each frame.
class MessageChannel {
public:
    enum class State { Connecting, Open, Closed };

    virtual ~MessageChannel() = default;

    virtual State GetState() const = 0;
    // Runs pending I/O without blocking.
    virtual void Poll() = 0;
    // Queues one whole message; dropped once a close was requested. Nothing
    // goes out before the next Flush.
    virtual void Send(std::span<const uint8_t> message) = 0;
    // Starts writing everything queued (one write for all of it) and runs
    // pending I/O like Poll.
    virtual void Flush() { Poll(); }
    // Whole messages received and not yet taken (still there after the
    // peer's clean close).
    virtual size_t ReceivedCount() const { return 0; }
    // Bytes queued and not yet handed to the transport.
    virtual size_t QueuedBytes() const { return 0; }
    // Bytes written to and read from the peer over the wire so far, framing
    // included (0 for a channel without a wire).
    virtual uint64_t BytesWritten() const { return 0; }
    virtual uint64_t BytesRead() const { return 0; }
    // Takes the next received message; false when none is waiting.
    virtual bool Receive(std::vector<uint8_t>& message) = 0;
    // Closes after what was sent has been flushed.
    virtual void Close() = 0;
    // Closes at once, dropping unsent data.
    virtual void Abort(const std::string& reason) = 0;
    // The peer's text form, "address:port".
    virtual std::string Address() const = 0;
    // Why the channel closed, for the log ("" while open or after a clean close).
    virtual std::string CloseReason() const = 0;

    bool IsClosed() const { return GetState() == State::Closed; }
};

}  // namespace engine::net
