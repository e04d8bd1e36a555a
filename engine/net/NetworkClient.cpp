#include "engine/net/NetworkClient.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "engine/net/NetworkError.h"
#include "engine/net/TcpChannel.h"

namespace engine::net {

NetworkClient::NetworkClient() = default;

NetworkClient::~NetworkClient() {
    onDisconnected = nullptr;
    if (connection) {
        connection->Disconnect();
        connection.reset();
        connected = false;
        --activeClients;
    }
}

void NetworkClient::Begin(std::shared_ptr<MessageChannel> channel, bool isLocal) {
    if (connection) throw std::logic_error("client already active");
    connection = std::make_unique<NetworkConnection>(0, std::move(channel), isLocal);
    connected = false;
    ++activeClients;
}

void NetworkClient::Connect(const std::string& address, uint16_t port) {
    Begin(TcpChannel::Connect(address, port, maxMessageSize, connectTimeout), false);
}

void NetworkClient::ConnectLocal(std::shared_ptr<MessageChannel> channel) {
    Begin(std::move(channel), true);
}

void NetworkClient::Disconnect() {
    if (!connection) return;
    connection->Disconnect();
    connection->Channel().Poll();
    Finish();
}

void NetworkClient::Finish() {
    // The connection stays alive through the callback, which may read it.
    std::unique_ptr<NetworkConnection> old = std::move(connection);
    bool wasConnected = connected;
    connected = false;
    --activeClients;
    if (wasConnected && onDisconnected) onDisconnected(*old);
}

void NetworkClient::Poll() {
    if (!connection) return;
    MessageChannel& channel = connection->Channel();
    channel.Poll();
    if (!connected && channel.GetState() == MessageChannel::State::Open) {
        connected = true;
        if (onConnected) onConnected(*connection);
        if (!connection) return;
    }
    std::vector<uint8_t> payload;
    NetworkConnection* current = connection.get();
    while (connection.get() == current && !current->IsDisconnecting() &&
           current->Channel().Receive(payload)) {
        HandleMessage(payload);
    }
    if (connection && (connection->IsDisconnecting() || connection->IsClosed())) {
        if (!connected && connection->IsClosed()) {
            spdlog::warn("connection to {} failed: {}", connection->Address(),
                         connection->Channel().CloseReason());
        }
        Finish();
    }
}

void NetworkClient::Flush() {
    if (connection) connection->Channel().Poll();
}

void NetworkClient::HandleMessage(std::span<const uint8_t> payload) {
    NetworkReader reader(payload);
    uint16_t kind = 0;
    try {
        kind = reader.ReadUInt16();
        if (!handlers.Dispatch(*connection, kind, reader)) {
            spdlog::warn("unknown message kind {} from the server, disconnecting",
                         MessageHandlers::KindText(kind));
            connection->Disconnect();
        }
    } catch (const NetworkReadError& error) {
        spdlog::warn("broken message {} from the server: {}, disconnecting", handlers.NameOf(kind),
                     error.what());
        if (connection) connection->Disconnect();
    } catch (const std::exception& error) {
        spdlog::error("message {} from the server failed: {}", handlers.NameOf(kind), error.what());
    }
}

}  // namespace engine::net
