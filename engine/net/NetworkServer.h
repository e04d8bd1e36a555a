#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/MessageHandlers.h"
#include "engine/net/NetworkConnection.h"

namespace engine::net {

class TcpListener;

// The server side: the table of client connections (ascending ids), message
// handlers, and the receive phase that the frame loop polls.
class NetworkServer {
public:
    static constexpr size_t DefaultMaxMessageSize = 256 * 1024;
    // The host's own client always gets this id.
    static constexpr int LocalConnectionId = 0;

    NetworkServer();
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    size_t maxMessageSize = DefaultMaxMessageSize;

    // Starts the server; with listen, accepts TCP on port (0 = any free port).
    void Start(bool listen, uint16_t port, const std::string& bindAddress = "0.0.0.0");
    // Disconnects everyone (running the disconnect callback) and stops.
    void Stop();
    bool Active() const { return active; }
    // The bound TCP port (0 when not listening).
    uint16_t Port() const;
    // True while any server of this process is active.
    static bool AnyActive() { return activeServers > 0; }

    // The in-process connection of the host's own client.
    NetworkConnection& AddLocalConnection(std::shared_ptr<MessageChannel> channel);
    NetworkConnection* LocalConnection();

    template <NetworkMessage M>
    void RegisterHandler(std::function<void(NetworkConnection&, M&)> handler) {
        handlers.Register<M>(std::move(handler));
    }
    template <NetworkMessage M>
    void UnregisterHandler() {
        handlers.Unregister<M>();
    }
    MessageHandlers& Handlers() { return handlers; }

    template <NetworkMessage M>
    void SendToAll(const M& message, bool readyOnly = false) {
        NetworkWriter writer;
        WriteMessage(writer, message);
        for (auto& [id, connection] : connections) {
            if (!readyOnly || connection->isReady) connection->SendBytes(writer.Data());
        }
    }
    template <NetworkMessage M>
    void SendToReady(const M& message) {
        SendToAll(message, true);
    }

    // Receive phase: accepts, reads and dispatches; connections that closed or
    // were disconnected get the disconnect callback and leave the table.
    void Poll();
    // Pushes queued writes out without waiting for the next receive phase.
    void Flush();

    const std::map<int, std::unique_ptr<NetworkConnection>>& Connections() const {
        return connections;
    }
    NetworkConnection* FindConnection(int connectionId) const;
    // Forgets a connection without the disconnect callback; its transport closes
    // once what was sent to it is flushed. False when the id is unknown.
    bool RemoveConnection(int connectionId);

    // Raised in Poll for a new connection, and for one that closed or was
    // disconnected (before it leaves the table).
    std::function<void(NetworkConnection&)> onConnected;
    std::function<void(NetworkConnection&)> onDisconnected;

    // Decodes and handles one message payload from connection; an unknown kind
    // or a broken message disconnects that connection (logged).
    void HandleMessage(NetworkConnection& connection, std::span<const uint8_t> payload);

private:
    NetworkConnection& AddConnection(int id, std::shared_ptr<MessageChannel> channel, bool isLocal);
    void DropConnection(int connectionId, bool raiseCallback);

    static inline int activeServers = 0;

    bool active = false;
    std::unique_ptr<TcpListener> listener;
    std::map<int, std::unique_ptr<NetworkConnection>> connections;
    // Channels of removed connections, kept until their last bytes are out.
    std::vector<std::shared_ptr<MessageChannel>> closing;
    MessageHandlers handlers;
    int nextConnectionId = 1;
};

}  // namespace engine::net
