/*
 * Runs the life of a client's connection, from opening a channel to the disconnect callback. Begin
 * sets up the state for both kinds of connect, and Finish is the common end for Disconnect and for
 * a close noticed in Poll. Poll drives everything in between: it notices the open, sends due pings
 * and passes each received payload to HandleMessage. Callbacks and handlers may end the connection
 * themselves, so the code checks it again after them.
 */
#include "engine/net/NetworkClient.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkError.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/TcpChannel.h"

namespace engine::net {

NetworkClient::NetworkClient() : clock(&SystemClock::Instance()) { RegisterOwnHandlers(); }

NetworkClient::~NetworkClient() {
    onDisconnected = nullptr;
    // Copies may outlive the client in their scene: they must not call back.
    for (auto& [netId, identity] : spawned) {
        // With client null, OnIdentityDestroyed and StopClientSide have no claim on the copy any
        // more.
        identity->client = nullptr;
        identity->isClient = false;
    }
    spawned.clear();
    if (connection) {
        connection->Disconnect();
        connection.reset();
        connected = false;
        // Balances the increment in Begin, because Finish is not used here.
        --activeClients;
    }
}

void NetworkClient::Begin(std::shared_ptr<MessageChannel> channel, bool isLocal) {
    if (connection) throw std::logic_error("client already active");
    connection = std::make_unique<NetworkConnection>(0, std::move(channel), isLocal);
    connected = false;
    hostServer = nullptr;
    networkTime.Reset();
    ++activeClients;
}

void NetworkClient::Connect(const std::string& address, uint16_t port) {
    Begin(TcpChannel::Connect(address, port, maxMessageSize, connectTimeout), false);
}

void NetworkClient::ConnectLocal(std::shared_ptr<MessageChannel> channel, NetworkServer* host) {
    Begin(std::move(channel), true);
    // Set after Begin, which resets it to null.
    hostServer = host;
}

void NetworkClient::Disconnect() {
    if (!connection) return;
    connection->Disconnect();
    connection->Channel().Poll();
    // Finish drops the connection, so the channel is kept here until its last bytes are out.
    if (!connection->IsClosed()) closing.push_back(connection->ChannelPtr());
    Finish();
}

void NetworkClient::PollClosing() {
    std::erase_if(closing, [](const auto& channel) {
        channel->Poll();
        return channel->IsClosed();
    });
}

void NetworkClient::Finish() {
    // The connection stays alive through the callback, which may read it.
    std::unique_ptr<NetworkConnection> old = std::move(connection);
    bool wasConnected = connected;
    connected = false;
    --activeClients;
    // Needs hostServer still set: it decides whether the objects are destroyed or stay with the
    // server.
    ClearSpawned();
    hostServer = nullptr;
    // Runs last, with the client already inactive, so the callback may connect again. An attempt
    // that never opened gets no callback.
    if (wasConnected && onDisconnected) onDisconnected(*old);
}

void NetworkClient::Poll() {
    PollClosing();
    if (!connection) return;
    MessageChannel& channel = connection->Channel();
    channel.Poll();
    if (!connected && channel.GetState() == MessageChannel::State::Open) {
        connected = true;
        if (onConnected) onConnected(*connection);
        // The callback may have called Disconnect.
        if (!connection) return;
    }
    if (connected && !connection->IsLocal() && networkTime.PingDue(clock->MonotonicSeconds())) {
        double now = clock->MonotonicSeconds();
        networkTime.PingSent(now);
        connection->Send(NetworkPingMessage{now});
    }
    std::vector<uint8_t> payload;
    NetworkConnection* current = connection.get();
    // A handler may end this connection or start another; the pointer comparison then stops the
    // loop before current is used.
    while (connection.get() == current && !current->IsDisconnecting() && current->Channel().Receive(payload)) {
        HandleMessage(payload);
    }
    if (connection && (connection->IsDisconnecting() || connection->IsClosed())) {
        if (!connected && connection->IsClosed()) {
            Log::Warning(
                fmt::format("connection to {} failed: {}", connection->Address(), connection->Channel().CloseReason()));
        }
        Finish();
    }
}

void NetworkClient::Flush() {
    PollClosing();
    if (connection) connection->Channel().Flush();
}

void NetworkClient::HandleMessage(std::span<const uint8_t> payload) {
    NetworkReader reader(payload);
    uint16_t kind = 0;
    try {
        // If even the kind cannot be read, it stays 0 for the log line below.
        kind = reader.ReadUInt16();
        if (!handlers.Dispatch(*connection, kind, reader)) {
            Log::Warning(
                fmt::format("unknown message kind {} from the server, disconnecting", MessageHandlers::KindText(kind)));
            connection->Disconnect();
        }
    } catch (const NetworkReadError& error) {
        Log::Warning(
            fmt::format("broken message {} from the server: {}, disconnecting", handlers.NameOf(kind), error.what()));
        if (connection) connection->Disconnect();
    } catch (const std::exception& error) {
        // Other failures in a handler cost only this message; broken data, above, ends the
        // connection.
        Log::Error(fmt::format("message {} from the server failed: {}", handlers.NameOf(kind), error.what()));
    }
}

}  // namespace engine::net
