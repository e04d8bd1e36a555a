#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::net {

// What the server allows its clients, server-wide and per connection. Times
// are seconds of the server's clock; 0 turns a time limit off.
struct ServerLimits {
    // Connections at once; more are refused as they arrive.
    size_t maxConnections = 1200;
    // Connections at once from one address (carriers put many phones behind one).
    size_t maxConnectionsPerAddress = 32;
    // New connections taken per receive phase; the rest wait in the kernel.
    size_t acceptsPerFrame = 32;
    // A connection the game has not authenticated by then is closed.
    double loginDeadline = 30.0;
    // A connection that sent no whole message for this long is closed.
    double idleTimeout = 60.0;
    // Messages and bytes taken from one connection per receive phase; the
    // rest waits for the next frame (TCP holds the peer back meanwhile).
    size_t receiveMessagesPerFrame = 64;
    size_t receiveBytesPerFrame = 64 * 1024;
    // Refused commands, unknown ids, wrong-side calls, early pings: past this
    // many, the connection is closed.
    int32_t maxViolations = 20;
    // Least time between two pings of one connection that get an answer.
    double minPingInterval = 0.5;
    // A connection whose oldest unsent bytes are older than this is dropped.
    double maxSendLag = 10.0;
    // Repeated log lines of one kind: one line, with a count, per interval.
    double logInterval = 10.0;
};

}  // namespace engine::net
