#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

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
    bool isAuthenticated = false;
    // The player object of this connection (server), or none.
    NetworkIdentity* identity = nullptr;
    // Network ids of the objects this connection observes (server).
    std::map<uint32_t, NetworkIdentity*> observing;
    int32_t LateLobbyCount = InitialLateLobbyCount;

    // The peer's text form, "address:port" ("local" for the host's own client).
    std::string Address() const { return channel->Address(); }
    bool IsLocal() const { return isLocal; }
    bool Observes(uint32_t netId) const { return observing.count(netId) != 0; }

    template <NetworkMessage M>
    void Send(const M& message) {
        NetworkWriter writer;
        WriteMessage(writer, message);
        SendBytes(writer.Data());
    }
    // A whole message payload (kind and fields).
    void SendBytes(std::span<const uint8_t> payload);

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
};

}  // namespace engine::net
