/*
 * Accepts TCP connections and hands them out as channels. An asynchronous accept runs inside Poll,
 * wraps each socket in a channel on the same I/O context and queues it for Accept. That shared
 * context is why polling the listener also drives its accepted channels.
 */
#include "engine/net/TcpListener.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::net {

TcpListener::TcpListener(const std::string& bindAddress, uint16_t requestedPort, size_t maxMessageSize)
    : io(std::make_shared<asio::io_context>()), acceptor(*io), maxMessageSize(maxMessageSize) {
    asio::error_code error;
    asio::ip::address address = asio::ip::make_address(bindAddress, error);
    if (error) throw std::runtime_error("invalid bind address " + bindAddress);
    asio::ip::tcp::endpoint endpoint(address, requestedPort);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint, error);
    if (error) {
        throw std::runtime_error("cannot listen on port " + std::to_string(requestedPort) + ": " + error.message());
    }
    acceptor.listen();
    acceptor.non_blocking(true);
    // Read back from the socket, because port 0 lets the system choose one.
    port = acceptor.local_endpoint().port();
    StartAccept();
}

// The accept handler captures a plain this, so it must not outlive the listener.
TcpListener::~TcpListener() {
    asio::error_code ignored;
    acceptor.close(ignored);
    // Run the aborted accept now, while the handler's listener still exists.
    io->restart();
    io->poll();
}

void TcpListener::StartAccept() {
    acceptPending = true;
    acceptor.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        acceptPending = false;
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (error) {
            if (!acceptFailing) Log::Warning("accepting a connection failed: " + error.message());
            acceptFailing = true;
            // Does not start another accept, which could fail again at once and keep the poll
            // busy; the next Poll retries.
            return;
        }
        acceptFailing = false;
        accepted.push_back(TcpChannel::Accepted(io, std::move(socket), maxMessageSize));
        // With a budget of 2 the first connection starts another accept and the second does not.
        if (++acceptedThisPoll < acceptBudget) StartAccept();
    });
}

void TcpListener::Poll(size_t budget) {
    acceptBudget = budget;
    acceptedThisPoll = 0;
    // An accept left pending by an earlier poll is reused, so two never run together.
    if (!acceptPending && acceptor.is_open() && acceptBudget > 0) StartAccept();
    RunIo();
}

void TcpListener::RunIo() {
    io->poll();
    io->restart();
}

std::shared_ptr<TcpChannel> TcpListener::Accept() {
    if (accepted.empty()) return nullptr;
    auto channel = accepted.front();
    accepted.pop_front();
    return channel;
}

}  // namespace engine::net
