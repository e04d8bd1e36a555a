#pragma once

#include <cstdint>
#include <vector>

#include <asio.hpp>

namespace engine::testing {

// A plain loopback TCP socket, to feed a server what a well-behaved peer never
// sends (broken frames, a peer that never reads).
class RawPeer {
public:
    explicit RawPeer(uint16_t port) { socket.connect({asio::ip::make_address("127.0.0.1"), port}); }

    void Write(const std::vector<uint8_t>& bytes) { asio::write(socket, asio::buffer(bytes)); }
    void Close() { socket.close(); }

    asio::io_context io;
    asio::ip::tcp::socket socket{io};
};

}  // namespace engine::testing
