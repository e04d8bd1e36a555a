#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/MessageHandlers.h"
#include "engine/net/NetworkConnection.h"

namespace engine::net {

// The client side: one connection to a server (TCP, or in-process for the
// host's own client), message handlers, and the receive phase.
class NetworkClient {
public:
    NetworkClient();
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    size_t maxMessageSize = 256 * 1024;
    std::chrono::milliseconds connectTimeout{5000};

    void Connect(const std::string& address, uint16_t port);
    // The host's own client, over the in-process pair of the server's local connection.
    void ConnectLocal(std::shared_ptr<MessageChannel> channel);
    // Closes the connection after flushing; the disconnect callback runs at once.
    void Disconnect();

    // Connecting or connected.
    bool Active() const { return connection != nullptr; }
    bool IsConnected() const { return connected; }
    bool IsLocal() const { return connection && connection->IsLocal(); }
    // True while any client of this process is active.
    static bool AnyActive() { return activeClients > 0; }
    NetworkConnection* Connection() const { return connection.get(); }

    template <NetworkMessage M>
    void RegisterHandler(std::function<void(M&)> handler) {
        handlers.Register<M>(
            [handler = std::move(handler)](NetworkConnection&, M& message) { handler(message); });
    }
    template <NetworkMessage M>
    void UnregisterHandler() {
        handlers.Unregister<M>();
    }
    MessageHandlers& Handlers() { return handlers; }

    template <NetworkMessage M>
    void Send(const M& message) {
        if (connection) connection->Send(message);
    }

    // Receive phase: notices the connect, dispatches messages, notices the close.
    void Poll();
    void Flush();

    std::function<void(NetworkConnection&)> onConnected;
    std::function<void(NetworkConnection&)> onDisconnected;

    void HandleMessage(std::span<const uint8_t> payload);

private:
    void Begin(std::shared_ptr<MessageChannel> channel, bool isLocal);
    void Finish();

    static inline int activeClients = 0;

    std::unique_ptr<NetworkConnection> connection;
    bool connected = false;
    MessageHandlers handlers;
};

}  // namespace engine::net
