#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/MessageChannel.h"
#include "engine/net/NetworkMessage.h"

namespace engine::net {

class NetworkIdentity;

// One peer: on the server a client's connection, on a client its connection
// to the server. Sending queues on the channel; delivery happens in the polls.
class NetworkConnection {
public:
    // Grace rounds of the keep-alive sweep before a connection without a player goes.
    static constexpr int32_t InitialLateLobbyCount = 10;

    NetworkConnection(int connectionId, std::shared_ptr<MessageChannel> channel, bool isLocal);

    int connectionId;
    // Ready connections get spawns, state and calls; others observe nothing.
    bool isReady = false;
    // Set by the game's login once the peer proved who it is; until then the
    // server takes no ready, add-player or command from it.
    bool isAuthenticated = false;
    // The player object of this connection (server), or none.
    NetworkIdentity* identity = nullptr;
    // The objects this connection observes (server), in no order.
    std::vector<NetworkIdentity*> observing;
    int32_t LateLobbyCount = InitialLateLobbyCount;

    // --- Kept by the server, in its time (seconds).
    double connectedAt = 0.0;
    double lastMessageAt = 0.0;
    double lastPingAt = -1e300;
    // Protocol violations so far (refused commands, unknown ids, wrong-side calls).
    int32_t violations = 0;

    // The peer's text form, "address:port" ("local" for the host's own client).
    std::string Address() const { return channel->Address(); }
    bool IsLocal() const { return isLocal; }
    bool Observes(uint32_t netId) const;

    // Bytes queued for this peer and not yet handed to the transport.
    size_t QueuedBytes() const { return channel->QueuedBytes(); }
    // Bytes that went to and came from this peer over the wire, framing included.
    uint64_t BytesWritten() const { return channel->BytesWritten(); }
    uint64_t BytesRead() const { return channel->BytesRead(); }
    // How long bytes have been waiting unsent without the queue ever running
    // dry (0 when nothing waits), as the server last saw it at now.
    double OldestUnsentAge(double now) const { return unsentSince < 0.0 ? 0.0 : now - unsentSince; }
    // Notes at now whether bytes are still waiting (the server, each flush).
    void TrackUnsent(double now);

    template <NetworkMessage M>
    void Send(const M& message) {
        NetworkWriter writer;
        WriteMessage(writer, message);
        SendBytes(writer.Data());
    }
    // A whole message payload (kind and fields); it goes out at the next flush.
    void SendBytes(std::span<const uint8_t> payload);
    // State deltas: they may wait for this connection's turn to be written
    // (see NetworkServer::stateSendInterval), unless other bytes go out first.
    void SendState(std::span<const uint8_t> payload);
    // Something other than state waits to be written.
    bool HasUrgent() const { return urgent; }
    void ClearUrgent() { urgent = false; }
    // When the server next writes this connection's state, in its time.
    double nextStateFlushAt = 0.0;

    // Closes once everything sent so far has been flushed.
    void Disconnect();
    bool IsDisconnecting() const { return disconnecting; }
    bool IsClosed() const { return channel->IsClosed(); }
    MessageChannel& Channel() { return *channel; }
    const std::shared_ptr<MessageChannel>& ChannelPtr() const { return channel; }

private:
    std::shared_ptr<MessageChannel> channel;
    bool isLocal;
    bool disconnecting = false;
    bool urgent = false;
    double unsentSince = -1.0;
};

}  // namespace engine::net
