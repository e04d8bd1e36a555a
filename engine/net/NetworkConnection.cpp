#include "engine/net/NetworkConnection.h"

namespace engine::net {

NetworkConnection::NetworkConnection(int connectionId, std::shared_ptr<MessageChannel> channel,
                                     bool isLocal)
    : connectionId(connectionId), channel(std::move(channel)), isLocal(isLocal) {}

void NetworkConnection::SendBytes(std::span<const uint8_t> payload) {
    if (disconnecting) return;
    channel->Send(payload);
}

void NetworkConnection::Disconnect() {
    disconnecting = true;
    channel->Close();
}

}  // namespace engine::net
