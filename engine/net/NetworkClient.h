#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/MessageHandlers.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentityLookup.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkTime.h"

namespace engine {
class Clock;
class GameObject;
class Scene;
}  // namespace engine

namespace engine::net {

class NetworkIdentity;
class NetworkServer;

// The client side: one connection to a server (TCP, or in-process for the
// host's own client), message handlers, the receive phase, the copies of the
// objects it observes and the estimate of the server's time.
class NetworkClient : public NetworkIdentityLookup {
public:
    // Makes the client's copy of a spawned object in the scene (from the template).
    using SpawnFactory = std::function<GameObject&(Scene&)>;

    NetworkClient();
    ~NetworkClient() override;
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    size_t maxMessageSize = 256 * 1024;
    std::chrono::milliseconds connectTimeout{5000};

    void Connect(const std::string& address, uint16_t port);
    // The host's own client, over the in-process pair of the server's local
    // connection; it shares the host server's objects instead of copying them.
    void ConnectLocal(std::shared_ptr<MessageChannel> channel, NetworkServer* host = nullptr);
    // Closes the connection after flushing (Poll and Flush go on pushing its
    // last bytes out); the disconnect callback runs at once.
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
        handlers.Register<M>([handler = std::move(handler)](NetworkConnection&, M& message) { handler(message); });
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

    // --- Ready and the player
    // From now on the server sends spawns, state and calls.
    void Ready();
    bool IsReady() const { return connection && connection->isReady; }
    // Asks the server for a player, with optional extra bytes.
    void AddPlayer(std::optional<std::vector<uint8_t>> extra = std::nullopt);
    NetworkIdentity* LocalPlayer() const { return localPlayer; }

    // --- Objects
    // Where copies of spawned objects are made.
    Scene* scene = nullptr;
    // Registers how copies of a template are made; a second template with the
    // same id is refused (throws).
    void RegisterTemplate(int32_t templateId, const std::string& name, SpawnFactory factory);
    bool HasTemplate(int32_t templateId) const { return templates.count(templateId) != 0; }
    NetworkIdentity* FindSpawned(uint32_t netId) const override;
    const std::map<uint32_t, NetworkIdentity*>& Spawned() const { return spawned; }

    // --- Network time: the server's time as estimated here (the host's own
    // client reads the server's clock), and the smoothed round trip.
    Clock* clock;
    NetworkTime networkTime;
    double Time();
    double Rtt() const { return networkTime.Rtt(); }

    // Called by identities destroyed through the scene, and by the host's
    // server when one of its objects shown to this client goes.
    void OnIdentityDestroyed(NetworkIdentity& identity);
    void OnHostObjectGone(NetworkIdentity& identity);

private:
    struct Template {
        std::string name;
        SpawnFactory factory;
    };

    void Begin(std::shared_ptr<MessageChannel> channel, bool isLocal);
    void Finish();
    void PollClosing();
    void RegisterOwnHandlers();
    void OnSpawn(SpawnMessage& message);
    void OnObjectDestroy(ObjectDestroyMessage& message);
    void OnEntityState(EntityStateMessage& message);
    void OnRpc(RpcMessage& message);
    void ApplyState(NetworkIdentity& identity, std::span<const uint8_t> payload, bool initial);
    void StopClientSide(NetworkIdentity& identity);
    void ClearSpawned();

    static inline int activeClients = 0;

    std::unique_ptr<NetworkConnection> connection;
    // Channels of ended connections, polled until their last bytes are out
    // (or their flush limit passes).
    std::vector<std::shared_ptr<MessageChannel>> closing;
    bool connected = false;
    MessageHandlers handlers;
    NetworkServer* hostServer = nullptr;
    std::map<int32_t, Template> templates;
    // Copies made here; for the host's own client, the server's objects it was shown.
    std::map<uint32_t, NetworkIdentity*> spawned;
    NetworkIdentity* localPlayer = nullptr;
};

}  // namespace engine::net
