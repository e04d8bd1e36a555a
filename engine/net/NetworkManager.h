#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameSystems.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"

namespace engine {
class GameObject;
class Scene;
class Template;
}  // namespace engine

namespace engine::net {

// Base of the game's network manager: starts and stops a dedicated server, a
// client or a host (both in one process over the in-process channel), runs
// the network phases of the frame, and raises the hooks the game overrides.
// One per process, reachable through singleton.
class NetworkManager {
public:
    static inline NetworkManager* singleton = nullptr;

    NetworkManager();
    virtual ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // --- Settings
    std::string networkAddress = "localhost";
    uint16_t port = 7777;
    std::string bindAddress = "0.0.0.0";
    size_t maxMessageSize = NetworkServer::DefaultMaxMessageSize;
    std::chrono::milliseconds connectTimeout{5000};
    // Seconds between the client's pings for the network time.
    double pingInterval = 2.0;
    // A process without a display starts a server by itself.
    bool startOnHeadless = true;
    // Resource path of the player template of the default add-player step.
    std::string playerTemplate;
    // The configured client player templates (the classes), by resource path,
    // and the loaded ones, which start empty and are the game's to fill.
    std::vector<std::string> playerTemplates;
    std::vector<const Template*> loadedPlayerTemplates;
    // Further templates clients can spawn, by resource path (id = name hash of
    // the path); the player templates are spawnable as well.
    std::vector<std::string> spawnTemplates;
    // Makes an object from a template path in a scene; by default the template
    // at that resource path of the shared resources.
    std::function<GameObject&(Scene&, const std::string& path)> instantiateTemplate;

    NetworkServer server;
    NetworkClient client;

    // Where the network phases run and client copies are made; the network
    // clocks become the scene's. Attach before starting.
    void AttachTo(Scene& scene);
    void Detach();
    Scene* GetScene() const { return scene; }

    // The layer's own start: a server when headless and startOnHeadless is set.
    void Start(bool headless);
    // True when no display is available (DISPLAY and WAYLAND_DISPLAY unset).
    static bool NoDisplay();

    // --- Modes
    void StartServer();
    void StopServer();
    void StartClient();
    void StopClient();
    void StartHost();
    void StopHost();

    bool IsNetworkActive() const { return server.Active() || client.Active(); }
    bool IsServerActive() const { return server.Active(); }
    bool IsClientActive() const { return client.Active(); }
    bool IsClientReady() const { return client.IsReady(); }
    // The client is active and not yet ready.
    bool IsConnecting() const { return client.Active() && !client.IsReady(); }
    bool IsHost() const { return server.Active() && client.IsLocal(); }

    // --- Start positions, in registration order
    void RegisterStartPosition(GameObject& position);
    void UnregisterStartPosition(GameObject& position);
    std::vector<GameObject*> StartPositions() const;
    // The default choice: the first registered. Throws when there is none.
    GameObject& GetStartPosition() const;
    // The one whose position, without its depth, is nearest to from; of
    // equally near ones the first registered. Throws when there is none.
    GameObject& GetNearestStartPosition(Vector2 from) const;

    // --- Frame phases (AttachTo adds them to the scene's systems)
    void ReceivePhase();
    void SendPhase();

    // --- Hooks
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    virtual void OnStartHost() {}
    virtual void OnStopHost() {}
    virtual void OnServerConnect(NetworkConnection&) {}
    // Default: destroys the connection's player. The game also calls it directly.
    virtual void OnServerDisconnect(NetworkConnection& connection);
    virtual void OnServerReady(NetworkConnection&) {}
    // Default: the player template at the first start position, as the
    // connection's player.
    virtual void OnServerAddPlayer(NetworkConnection& connection, AddPlayerMessage& request);
    // Default: OnClientSceneChanged.
    virtual void OnClientConnect(NetworkConnection& connection);
    // Default: stops the client.
    virtual void OnClientDisconnect(NetworkConnection& connection);
    // Default: ready, then ask for a player. Override to suppress.
    virtual void OnClientSceneChanged();

private:
    void WireCallbacks();
    void RegisterSpawnTemplates();

    Scene* scene = nullptr;
    FrameSystems::SystemId receiveSystem = 0;
    FrameSystems::SystemId sendSystem = 0;
    std::vector<Handle<GameObject>> startPositions;
};

}  // namespace engine::net
