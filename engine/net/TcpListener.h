#pragma once

#include <asio.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "engine/net/TcpChannel.h"

namespace engine::net {

// Accepts TCP connections on a port (0 = any free port) and polls every socket
// it accepted: they share its I/O context.
class TcpListener {
public:
    TcpListener(const std::string& bindAddress, uint16_t port, size_t maxMessageSize);
    ~TcpListener();

    uint16_t Port() const { return port; }
    // Runs pending accepts, reads and writes without blocking, accepting at
    // most acceptBudget new connections (the rest wait in the kernel's backlog).
    void Poll(size_t acceptBudget = std::numeric_limits<size_t>::max());
    // Runs pending reads and writes (and accepts still within the budget).
    void RunIo();
    // Takes the next accepted channel; nullptr when none is waiting.
    std::shared_ptr<TcpChannel> Accept();

private:
    void StartAccept();

    std::shared_ptr<asio::io_context> io;
    asio::ip::tcp::acceptor acceptor;
    size_t maxMessageSize;
    uint16_t port = 0;
    std::deque<std::shared_ptr<TcpChannel>> accepted;
    // A failed accept (out of descriptors, say) fails again at once: it is
    // retried at the next poll, not in a loop inside this one.
    bool acceptPending = false;
    size_t acceptBudget = std::numeric_limits<size_t>::max();
    size_t acceptedThisPoll = 0;
    bool acceptFailing = false;
};

}  // namespace engine::net
