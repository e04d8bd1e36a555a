/*
 * Starts and stops the server and client it holds, passes their events to virtual hooks and drives
 * both from a scene's frame. AttachTo comes before any start: it hands both sides the scene's
 * clock and adds the receive and send systems that poll and flush them. A connecting client goes
 * from OnClientConnect to ready and an add-player request, which the server answers by placing an
 * instantiated player template at the first start position. A host takes the same path over a
 * local channel pair.
 */
#include "engine/net/NetworkManager.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/core/Template.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkIdentity.h"

namespace engine::net {

NetworkManager::NetworkManager() {
    // The first manager keeps the pointer while it lives; a second one in the same process, such
    // as a client beside a server in a test, leaves it alone.
    if (!singleton) singleton = this;
    instantiateTemplate = [](Scene& target, const std::string& path) -> GameObject& {
        const Template* t = Resources::Shared().LoadPath<Template>(path);
        // The result is a reference and cannot express "none", so a missing template throws.
        if (!t) throw std::runtime_error("no template at " + path);
        return target.Instantiate(*t);
    };
    WireCallbacks();
}

NetworkManager::~NetworkManager() {
    // Hooks of a derived manager are gone by now: stop without them.
    server.onConnected = nullptr;
    server.onDisconnected = nullptr;
    client.onConnected = nullptr;
    client.onDisconnected = nullptr;
    if (client.Active()) client.Disconnect();
    if (server.Active()) server.Stop();
    // The scene's systems hold this manager's address and must go before it does.
    Detach();
    if (singleton == this) singleton = nullptr;
}

// Wired once from the base constructor, yet an override in a derived manager is reached, because
// the virtual call is resolved when the event fires and not here.
void NetworkManager::WireCallbacks() {
    server.onConnected = [this](NetworkConnection& c) { OnServerConnect(c); };
    server.onDisconnected = [this](NetworkConnection& c) { OnServerDisconnect(c); };
    server.onReady = [this](NetworkConnection& c) { OnServerReady(c); };
    server.onAddPlayer = [this](NetworkConnection& c, AddPlayerMessage& m) { OnServerAddPlayer(c, m); };
    client.onConnected = [this](NetworkConnection& c) { OnClientConnect(c); };
    client.onDisconnected = [this](NetworkConnection& c) { OnClientDisconnect(c); };
}

void NetworkManager::AttachTo(Scene& target) {
    if (IsNetworkActive()) throw std::logic_error("attach the network manager before starting it");
    // Attaching to another scene first takes the systems out of the old one, so the phases never
    // run twice in a frame.
    Detach();
    scene = &target;
    client.scene = &target;
    // Network time and sync intervals run on the scene's clock.
    server.clock = &target.GetTime().GetClock();
    client.clock = &target.GetTime().GetClock();
    receiveSystem =
        target.Systems().Add(FramePhase::NetworkReceive, "network receive", [this](Scene&) { ReceivePhase(); });
    sendSystem = target.Systems().Add(FramePhase::NetworkSend, "network send", [this](Scene&) { SendPhase(); });
}

void NetworkManager::Detach() {
    // Makes a repeated call, or the destructor of a manager that was never attached, do nothing.
    if (!scene) return;
    scene->Systems().Remove(receiveSystem);
    scene->Systems().Remove(sendSystem);
    scene = nullptr;
    client.scene = nullptr;
}

bool NetworkManager::NoDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    return (!x || !*x) && (!wayland || !*wayland);
}

void NetworkManager::Start(bool headless) {
    if (headless && startOnHeadless && !server.Active()) StartServer();
}

void NetworkManager::StartServer() {
    // Copied at each start, so a changed setting takes effect with the next one.
    server.maxMessageSize = maxMessageSize;
    server.Start(true, port, bindAddress);
    // The hook runs once the server has started, and StopServer runs its hook before stopping, so
    // both find the server still usable.
    OnStartServer();
}

void NetworkManager::StopServer() {
    if (!server.Active()) return;
    OnStopServer();
    server.Stop();
}

// Tells the client how to build a copy for each template path, under the hash of that path as its
// id.
void NetworkManager::RegisterSpawnTemplates() {
    std::vector<std::string> paths = playerTemplates;
    if (!playerTemplate.empty()) paths.push_back(playerTemplate);
    paths.insert(paths.end(), spawnTemplates.begin(), spawnTemplates.end());
    for (const std::string& path : paths) {
        // The path is captured by value because the list ends with this method. The instantiation
        // function is read when a copy is made, so one replaced later is used.
        client.RegisterTemplate(StableHashUtf8(path), path, [this, path](Scene& s) -> GameObject& {
            if (!instantiateTemplate) throw std::logic_error("no template instantiation for " + path);
            return instantiateTemplate(s, path);
        });
    }
}

void NetworkManager::StartClient() {
    client.maxMessageSize = maxMessageSize;
    client.connectTimeout = connectTimeout;
    client.networkTime.pingInterval = pingInterval;
    RegisterSpawnTemplates();
    // Templates and hook come before the connect, so what they register is in place before the
    // first message.
    OnStartClient();
    client.Connect(networkAddress, port);
}

void NetworkManager::StopClient() {
    if (!client.Active()) return;
    OnStopClient();
    client.Disconnect();
}

void NetworkManager::StartHost() {
    StartServer();
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    server.AddLocalConnection(serverEnd);
    RegisterSpawnTemplates();
    OnStartHost();
    OnStartClient();
    // Passing the server along ties this client to the server in the same process, whose objects
    // it shares instead of making copies.
    client.ConnectLocal(clientEnd, &server);
}

void NetworkManager::StopHost() {
    OnStopHost();
    // The client leaves first, while its server is still running.
    StopClient();
    StopServer();
}

void NetworkManager::RegisterStartPosition(GameObject& position) { startPositions.emplace_back(&position); }

void NetworkManager::UnregisterStartPosition(GameObject& position) {
    // Removes every entry of the object, so one call undoes a repeated registration.
    std::erase_if(startPositions, [&](const Handle<GameObject>& h) { return h.Get() == &position; });
}

std::vector<GameObject*> NetworkManager::StartPositions() const {
    std::vector<GameObject*> alive;
    for (const Handle<GameObject>& h : startPositions) {
        // A handle that no longer resolves is skipped here, and its entry stays in the list.
        if (GameObject* o = h.Get()) alive.push_back(o);
    }
    return alive;
}

GameObject& NetworkManager::GetStartPosition() const {
    std::vector<GameObject*> alive = StartPositions();
    if (alive.empty()) throw std::logic_error("no start position registered");
    return *alive.front();
}

GameObject& NetworkManager::GetNearestStartPosition(Vector2 from) const {
    std::vector<GameObject*> alive = StartPositions();
    if (alive.empty()) throw std::logic_error("no start position registered");
    GameObject* nearest = nullptr;
    float nearestDistance = 0;
    for (GameObject* position : alive) {
        Vector3 at = position->GetTransform().Position();
        float distance = Vector2::Distance(at.XY(), from);
        // Strictly nearer only: a tie keeps the earlier registration.
        if (!nearest || distance < nearestDistance) {
            nearest = position;
            nearestDistance = distance;
        }
    }
    return *nearest;
}

void NetworkManager::ReceivePhase() {
    server.Poll();
    client.Poll();
}

void NetworkManager::SendPhase() {
    // Observers are settled before state is broadcast to them, and the flush comes last so that
    // what both steps queued leaves in this frame.
    server.RebuildDueObservers();
    server.Broadcast();
    server.Flush();
    client.Flush();
}

void NetworkManager::OnServerDisconnect(NetworkConnection& connection) {
    server.DestroyPlayerForConnection(connection);
}

void NetworkManager::OnServerAddPlayer(NetworkConnection& connection, AddPlayerMessage&) {
    if (playerTemplate.empty() || !instantiateTemplate || !scene) {
        Log::Error("add-player request from " + connection.Address() + " but no player template is set");
        return;
    }
    GameObject& player = instantiateTemplate(*scene, playerTemplate);
    GameObject& start = GetStartPosition();
    // Placed before the server takes it as the player, so clients first see it at the start
    // position.
    player.GetTransform().SetPosition(start.GetTransform().Position());
    player.GetTransform().SetEulerAngles(start.GetTransform().EulerAngles());
    // A refused request (the connection has its player) leaves nothing behind.
    if (!server.AddPlayerForConnection(connection, player)) scene->Destroy(player);
}

void NetworkManager::OnClientConnect(NetworkConnection&) { OnClientSceneChanged(); }

void NetworkManager::OnClientDisconnect(NetworkConnection&) { StopClient(); }

void NetworkManager::OnClientSceneChanged() {
    // Ready is sent once, but a player is asked for on each call; the server refuses a connection
    // that already has one.
    if (!client.IsReady()) client.Ready();
    client.AddPlayer();
}

}  // namespace engine::net
