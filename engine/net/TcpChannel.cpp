/*
 * Carries length-prefixed messages over a non-blocking socket, driven by whoever polls the I/O
 * context. Send appends frames to outbox, and StartWrite swaps that into writing for one
 * asynchronous write at a time. Incoming bytes go through the shared read buffer to inbox, where
 * ParseFrames cuts them into whole messages for Receive. Reading pauses when too much waits to be
 * taken. Failures and finished closes both end in FinishClose, after which messages already
 * received can still be taken.
 */
#include "engine/net/TcpChannel.h"

#include "engine/net/NetworkError.h"

namespace engine::net {

namespace {
// Also the amount of consumed data ParseFrames tolerates at the front of inbox before compacting
// it.
constexpr size_t ReadChunkSize = 64 * 1024;
// Counted with each received frame, so a flood of empty frames is held back too.
constexpr size_t FrameHeaderSize = 4;

// All channels run on the thread that polls them, and a read is copied out of
// this buffer before the next one: one buffer serves every socket.
std::vector<uint8_t>& SharedReadBuffer() {
    thread_local std::vector<uint8_t> buffer(ReadChunkSize);
    return buffer;
}

// Uses the error-code overload because the peer may already be gone, in which case remote_endpoint
// would throw.
std::string EndpointText(const asio::ip::tcp::socket& socket) {
    asio::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    if (error) return "unknown";
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}
}  // namespace

// The parameter io is moved from by the first initialiser, so the later ones must go through
// this->io. That member has to stay declared before the socket, resolver and timer built on it.
TcpChannel::TcpChannel(std::shared_ptr<asio::io_context> io, size_t maxMessageSize, bool ownsIo)
    : io(std::move(io)),
      socket(*this->io),
      resolver(*this->io),
      connectTimer(*this->io),
      maxMessageSize(maxMessageSize),
      ownsIo(ownsIo) {}

TcpChannel::~TcpChannel() {
    asio::error_code ignored;
    socket.close(ignored);
}

std::shared_ptr<TcpChannel> TcpChannel::Accepted(std::shared_ptr<asio::io_context> io, asio::ip::tcp::socket socket,
                                                 size_t maxMessageSize) {
    // OnConnected starts a read, which calls shared_from_this, so it has to run after a shared_ptr
    // owns the channel and cannot move into the constructor.
    std::shared_ptr<TcpChannel> channel(new TcpChannel(std::move(io), maxMessageSize, false));
    channel->socket = std::move(socket);
    channel->OnConnected();
    return channel;
}

std::shared_ptr<TcpChannel> TcpChannel::Connect(const std::string& host, uint16_t port, size_t maxMessageSize,
                                                std::chrono::milliseconds timeout) {
    std::shared_ptr<TcpChannel> channel(new TcpChannel(std::make_shared<asio::io_context>(), maxMessageSize, true));
    channel->address = host + ":" + std::to_string(port);
    // The handlers are stored in an I/O context the channel itself owns. A shared_ptr in them
    // would form a cycle and keep an abandoned channel alive.
    std::weak_ptr<TcpChannel> weak = channel;
    channel->connectTimer.expires_after(timeout);
    channel->connectTimer.async_wait([weak](const asio::error_code& error) {
        auto self = weak.lock();
        // Timeout, resolve and connect race each other; each handler acts only while the state is
        // still Connecting, so the first outcome wins.
        if (!self || error || self->state != State::Connecting) return;
        self->Fail("connect timed out");
    });
    channel->resolver.async_resolve(
        host, std::to_string(port),
        [weak](const asio::error_code& error, asio::ip::tcp::resolver::results_type results) {
            auto self = weak.lock();
            if (!self || self->state != State::Connecting) return;
            if (error) {
                self->Fail("cannot resolve: " + error.message());
                return;
            }
            asio::async_connect(self->socket, results, [weak](const asio::error_code& connectError, const auto&) {
                auto me = weak.lock();
                if (!me || me->state != State::Connecting) return;
                if (connectError) {
                    me->Fail("cannot connect: " + connectError.message());
                    return;
                }
                me->OnConnected();
            });
        });
    return channel;
}

// The state must be Open before StartWrite, which otherwise does nothing, and messages sent while
// connecting would stay in outbox until the next Flush.
void TcpChannel::OnConnected() {
    connectTimer.cancel();
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Readiness can be reported with nothing left to read; OnReadable then needs would_block
    // rather than a read that stalls the polling thread.
    socket.non_blocking(true, ignored);
    address = EndpointText(socket);
    state = State::Open;
    StartRead();
    if (!outbox.empty()) StartWrite();
}

void TcpChannel::Poll() {
    if (ownsIo) {
        io->poll();
        // Once poll runs out of work the context counts as stopped, and later polls would return
        // at once without this.
        io->restart();
    }
    if (closeRequested && state != State::Closed && Clock::now() >= closeDeadline) {
        FinishClose();
    }
}

// Only queues the frame; Flush starts the write. Messages after a close are dropped silently, an
// oversized one throws and leaves the channel usable, and a full queue fails the channel.
void TcpChannel::Send(std::span<const uint8_t> message) {
    if (closeRequested || state == State::Closed) return;
    if (message.size() > maxMessageSize) {
        throw NetworkWriteError("message of " + std::to_string(message.size()) + " bytes exceeds the limit of " +
                                std::to_string(maxMessageSize));
    }
    // Counts the header and the write in flight too. With a 256 KiB limit the bound is 16 * 256
    // KiB = 4 MiB.
    if (QueuedBytes() + 4 + message.size() > SendQueueMessages * maxMessageSize) {
        Fail("send queue full: the peer does not read (" + std::to_string(QueuedBytes()) + " bytes waiting)");
        return;
    }
    auto length = static_cast<uint32_t>(message.size());
    // Lowest byte first: a 3-byte message gets the header 03 00 00 00.
    for (int i = 0; i < 4; ++i) outbox.push_back(static_cast<uint8_t>(length >> (8 * i)));
    outbox.insert(outbox.end(), message.begin(), message.end());
}

void TcpChannel::Flush() {
    StartWrite();
    Poll();
}

bool TcpChannel::Receive(std::vector<uint8_t>& message) {
    if (received.empty()) return false;
    message = std::move(received.front());
    received.pop_front();
    // After the move message holds the frame, so its size is what ParseFrames added.
    receivedBytes -= FrameHeaderSize + message.size();
    if (readPaused && state == State::Open && receivedBytes < ReceiveBacklog()) {
        // Whole frames may still wait in inbox, so they are parsed before more is read, and
        // reading resumes only if they leave room. A failure here still returns true, because the
        // caller's message was already taken out.
        if (!ParseFrames()) return true;
        if (receivedBytes < ReceiveBacklog()) {
            readPaused = false;
            StartRead();
        }
    }
    return true;
}

// While connecting, queued messages are discarded at once. Otherwise outbox drains first; if a
// write is already in flight, StartWrite does nothing and its completion handler carries on the
// close.
void TcpChannel::Close() {
    if (state == State::Closed || closeRequested) return;
    closeRequested = true;
    closeDeadline = Clock::now() + CloseFlushLimit;
    if (state == State::Connecting) {
        FinishClose();
    } else if (!writeInFlight && outbox.empty()) {
        Linger();
    } else {
        StartWrite();
    }
}

void TcpChannel::Linger() {
    // Closing outright while the peer still sends would reset the connection,
    // and a reset makes the peer's kernel drop what it had not read yet: say
    // we are done, then read and discard until the peer closes too.
    lingering = true;
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // A paused channel has no wait pending, so without a new one the peer's close would go unseen
    // until the deadline.
    if (readPaused) {
        readPaused = false;
        StartRead();
    }
}

// Discards the queued messages at once, unlike Close, which drains them first.
void TcpChannel::Abort(const std::string& why) { Fail(why); }

void TcpChannel::StartRead() {
    std::weak_ptr<TcpChannel> weak = shared_from_this();
    socket.async_wait(asio::ip::tcp::socket::wait_read, [weak](const asio::error_code& error) {
        if (auto self = weak.lock()) self->OnReadable(error);
    });
}

void TcpChannel::OnReadable(const asio::error_code& waitError) {
    // Still Open while lingering, so reads go on then; handlers that arrive after FinishClose stop
    // here.
    if (state != State::Open) return;
    if (waitError) {
        if (waitError != asio::error::operation_aborted) Fail("read failed: " + waitError.message());
        return;
    }
    std::vector<uint8_t>& buffer = SharedReadBuffer();
    asio::error_code error;
    size_t bytes = socket.read_some(asio::buffer(buffer), error);
    if (!error) bytesRead += bytes;
    if (error == asio::error::would_block || error == asio::error::try_again) {
        StartRead();
        return;
    }
    if (lingering) {
        if (error) {
            FinishClose();
        } else {
            StartRead();
        }
        return;
    }
    if (error) {
        // An orderly close by the peer sets no reason. A partial frame in inbox is never
        // delivered.
        if (error == asio::error::eof) {
            state = State::Closed;
            FinishClose();
        } else {
            Fail("read failed: " + error.message());
        }
        return;
    }
    inbox.insert(inbox.end(), buffer.begin(), buffer.begin() + static_cast<long>(bytes));
    if (!ParseFrames()) return;
    // No new wait is started, so unread data fills the kernel's buffer and TCP slows the sender.
    // Receive resumes reading.
    if (receivedBytes >= ReceiveBacklog()) {
        readPaused = true;
        return;
    }
    StartRead();
}

// The backlog is tested before each frame, so receivedBytes may pass it by less than one frame.
// With a 4096-byte limit the backlog is 4100: 1028-byte frames stop after the fourth, at 4112.
bool TcpChannel::ParseFrames() {
    while (inbox.size() - inboxStart >= 4 && receivedBytes < ReceiveBacklog()) {
        const uint8_t* head = inbox.data() + inboxStart;
        uint32_t length = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                          (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
        // Checked on the header, before the body is waited for or stored.
        if (length > maxMessageSize) {
            Fail("frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                 std::to_string(maxMessageSize));
            return false;
        }
        // The body is incomplete: length 3 needs 7 bytes, so with 6 the header stays in place and
        // is parsed again after the next read.
        if (inbox.size() - inboxStart < 4 + static_cast<size_t>(length)) break;
        received.emplace_back(head + 4, head + 4 + length);
        receivedBytes += FrameHeaderSize + length;
        inboxStart += 4 + static_cast<size_t>(length);
    }
    if (inboxStart == inbox.size()) {
        inbox.clear();
        // Consumed bytes are skipped by offset and erased in bulk, so the remainder is not shifted
        // for each small frame.
        inboxStart = 0;
    } else if (inboxStart > ReadChunkSize) {
        inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(inboxStart));
        inboxStart = 0;
    }
    return true;
}

void TcpChannel::StartWrite() {
    if (writeInFlight || outbox.empty() || state != State::Open) return;
    // The running write points into writing, which must not change until its handler clears it;
    // new frames collect in outbox meanwhile.
    writing.swap(outbox);
    outbox.clear();
    writeInFlight = true;
    std::weak_ptr<TcpChannel> weak = shared_from_this();
    asio::async_write(socket, asio::buffer(writing), [weak](const asio::error_code& error, size_t written) {
        auto self = weak.lock();
        if (!self) return;
        self->bytesWritten += written;
        self->writeInFlight = false;
        self->writing.clear();
        if (self->state != State::Open) return;
        if (error) {
            if (error != asio::error::operation_aborted) self->Fail("write failed: " + error.message());
            return;
        }
        // More queued meanwhile waits for the next Flush: one write a frame.
        // A requested close drains at once.
        if (self->closeRequested) {
            if (self->outbox.empty()) {
                self->Linger();
            } else {
                self->StartWrite();
            }
        }
    });
}

// The first reason stands; failures after the channel is Closed are ignored.
void TcpChannel::Fail(const std::string& why) {
    if (state == State::Closed) return;
    reason = why;
    FinishClose();
}

void TcpChannel::FinishClose() {
    // Set first, so the handlers cancelled below find the channel Closed and return. received is
    // kept for the owner, and writing is left to its handler, since a write may still refer to it.
    state = State::Closed;
    asio::error_code ignored;
    connectTimer.cancel();
    resolver.cancel();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    outbox.clear();
}

}  // namespace engine::net
