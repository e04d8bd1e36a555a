#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LogThrottle.h"
#include "engine/net/MessageHandlers.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentityLookup.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/ServerLimits.h"

namespace engine {
class Clock;
class GameObject;
}  // namespace engine

namespace engine::net {

class NetworkBehaviour;
class NetworkIdentity;
struct RemoteCall;
class TcpListener;

// The server side: the table of client connections (ascending ids), message
// handlers, the receive phase that the frame loop polls, the spawned objects
// with their observers, and the send loop of their state changes.
class NetworkServer : public NetworkIdentityLookup {
public:
    static constexpr size_t DefaultMaxMessageSize = 256 * 1024;
    // The host's own client always gets this id.
    static constexpr int LocalConnectionId = 0;

    NetworkServer();
    ~NetworkServer() override;
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    size_t maxMessageSize = DefaultMaxMessageSize;
    ServerLimits limits;

    // Whether a connection may become ready, ask for a player and send
    // commands: by default once the game's login set isAuthenticated (the
    // host's own client always may). Others are refused, and each refusal
    // counts as a violation.
    std::function<bool(const NetworkConnection&)> isAuthorized = [](const NetworkConnection& c) {
        return c.isAuthenticated;
    };
    // Counts a protocol violation of connection and logs it (rate-limited by
    // kind); past the limit the connection is closed.
    void Violation(NetworkConnection& connection, std::string_view kind, const std::string& line,
                   LogLevel level = LogLevel::Warning);
    // Rate-limited logging of per-connection events, in server time.
    void LogLimited(LogLevel level, std::string_view kind, const std::string& line);

    // Starts the server; with listen, accepts TCP on port (0 = any free port).
    void Start(bool listen, uint16_t port, const std::string& bindAddress = "0.0.0.0");
    // Disconnects everyone (running the disconnect callback) and stops.
    void Stop();
    bool Active() const { return active; }
    // The bound TCP port (0 when not listening).
    uint16_t Port() const;
    // True while any server of this process is active.
    static bool AnyActive() { return activeServers > 0; }

    // A client connection over a channel of the caller's (a transport other
    // than the built-in TCP listener); it gets the next id.
    NetworkConnection& AcceptConnection(std::shared_ptr<MessageChannel> channel);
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

    // Receive phase: accepts (within the limits), reads and dispatches within
    // each connection's budget, closes connections past their login deadline,
    // idle timeout or send lag; connections that closed or were disconnected
    // get the disconnect callback and leave the table.
    void Poll();
    // Starts one write per connection of everything queued for it; a
    // connection with only state deltas queued waits for its turn.
    void Flush();
    // Seconds between two writes of a connection that has only state deltas
    // queued (0 = every flush). Turns are staggered across connections by id,
    // so a crowded server writes to a share of them each frame; calls, spawns
    // and destroys go out at the next flush and take the waiting state along.
    double stateSendInterval = 0.1;

    const std::map<int, std::unique_ptr<NetworkConnection>>& Connections() const { return connections; }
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

    // --- Time: monotonic seconds since the server started, from clock.
    Clock* clock;
    double Time() const;

    // --- Spawned objects
    // Gives the object (which has a NetworkIdentity) a network id, starts it on
    // the server and sends it to its observers. owner: a player's connection.
    void Spawn(GameObject& object, NetworkConnection* owner = nullptr);
    // Takes the object from every client (their copies are destroyed) and
    // destroys it here at the end of the frame.
    void Destroy(GameObject& object);
    // Takes the object from every client but keeps it here, no longer spawned.
    void Unspawn(GameObject& object);
    NetworkIdentity* FindSpawned(uint32_t netId) const override;
    const std::map<uint32_t, NetworkIdentity*>& Spawned() const { return spawned; }
    // Objects spawned in one frame would send their deltas in the same frames:
    // each one's first delta waits up to this share of one more interval,
    // spread by its network id (0 = exactly one interval after the spawn).
    double syncJitter = 1.0;

    // Binds the player to the connection, makes the connection its owner and
    // spawns it. A connection has one player: a second one is refused (logged).
    bool AddPlayerForConnection(NetworkConnection& connection, GameObject& player);
    void DestroyPlayerForConnection(NetworkConnection& connection);
    // Marks the connection ready and shows it the objects that accept it.
    void SetClientReady(NetworkConnection& connection);

    // Recomputes who observes the object: the first networked component whose
    // OnRebuildObservers handles it decides, otherwise every ready connection;
    // the owner's ready connection always observes; nobody else while force-hidden.
    // Added connections get the spawn, removed ones the destroy.
    void RebuildObservers(NetworkIdentity& identity, bool initial);
    // Every spawned object's observers are rebuilt once per this many seconds
    // (0 = never by the layer), a share of the objects each frame so that a
    // crowd is not rebuilt in one frame. The manager's send phase runs it.
    double observerRebuildInterval = 1.0;
    // Rebuilds the objects whose turn came since the last call.
    void RebuildDueObservers();

    // Send loop (after the late step): every component with changes whose sync
    // interval has passed writes one delta; the same bytes go to every ready
    // observer (not the host's own client, which shares the objects); then its
    // mask and list queues are cleared. Objects nobody observes clear silently.
    void Broadcast();

    // The add-player request of a connection (extra bytes in the message).
    std::function<void(NetworkConnection&, AddPlayerMessage&)> onAddPlayer;
    // A connection became ready.
    std::function<void(NetworkConnection&)> onReady;

    // Called by an identity destroyed through its scene while spawned.
    void OnIdentityDestroyed(NetworkIdentity& identity);

private:
    void RegisterOwnHandlers();
    void OnCommand(NetworkConnection& connection, CommandMessage& message);
    void WrongSide(NetworkConnection& connection, const RemoteCall& call);
    void AddObserver(NetworkIdentity& identity, NetworkConnection& connection);
    void AcceptNew();
    void Receive(NetworkConnection& connection);
    void SweepLimits();
    // The spawn message of identity for connection, its state written once a frame.
    std::span<const uint8_t> SpawnBytes(NetworkIdentity& identity, NetworkConnection& connection);
    size_t ConnectionsFrom(std::string_view host) const;
    void RemoveObserver(NetworkIdentity& identity, NetworkConnection& connection, bool sendDestroy);
    void Forget(NetworkIdentity& identity);
    void ForgetConnection(NetworkConnection& connection);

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
    double startTime = 0.0;
    std::map<uint32_t, NetworkIdentity*> spawned;
    uint32_t nextNetId = 1;
    NetworkWriter componentScratch;
    NetworkWriter bodyScratch;
    NetworkWriter messageScratch;
    NetworkWriter spawnScratch;
    std::vector<uint8_t> receiveScratch;
    std::vector<NetworkConnection*> wantedScratch;
    std::vector<NetworkConnection*> addedScratch;
    std::vector<NetworkConnection*> removedScratch;
    bool rebuilding = false;
    // Where the spread rebuild goes on: the next network id, and the share of
    // an object carried over from the last call.
    uint32_t rebuildCursor = 0;
    double rebuildCarry = 0.0;
    double lastRebuildTime = -1.0;
    // Counts Broadcast calls: cached spawn state is valid within one frame.
    uint64_t frame = 0;
    LogThrottle throttle;
};

}  // namespace engine::net
