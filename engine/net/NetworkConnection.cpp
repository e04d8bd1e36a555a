/*
 * Queues outgoing payloads on the connection's channel and drops them once disconnecting has
 * begun. Sends other than state also raise the urgent flag.
 */
#include "engine/net/NetworkConnection.h"

#include "engine/net/NetworkIdentity.h"

namespace engine::net {

NetworkConnection::NetworkConnection(int connectionId, std::shared_ptr<MessageChannel> channel, bool isLocal)
    : connectionId(connectionId), channel(std::move(channel)), isLocal(isLocal) {}

bool NetworkConnection::Observes(uint32_t netId) const {
    for (const NetworkIdentity* identity : observing) {
        if (identity->NetId() == netId) return true;
    }
    return false;
}

// Just an empty queue resets the mark: with bytes seen waiting at 5.0 and again at 7.0, the age at
// 7.0 is 2.0.
void NetworkConnection::TrackUnsent(double now) {
    if (channel->QueuedBytes() == 0) {
        unsentSince = -1.0;
    } else if (unsentSince < 0.0) {
        unsentSince = now;
    }
}

void NetworkConnection::SendBytes(std::span<const uint8_t> payload) {
    if (disconnecting) return;
    channel->Send(payload);
    urgent = true;
}

void NetworkConnection::SendState(std::span<const uint8_t> payload) {
    if (disconnecting) return;
    channel->Send(payload);
}

void NetworkConnection::Disconnect() {
    disconnecting = true;
    channel->Close();
}

}  // namespace engine::net
