#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldTable.h"
#include "engine/net/NetCodec.h"

namespace engine::net {

class NetworkBehaviour;
class NetworkClient;
class NetworkConnection;
class NetworkServer;

// The network identity of a GameObject: its id, template, owner and observers.
// On the server it is the object itself; on a client a copy made from the
// template when the object is first observed. The object's networked
// components (same object, component order) are addressed by their index.
class NetworkIdentity : public Component {
public:
    // Never 0 once spawned; ids are not reused within a run.
    uint32_t NetId() const { return netId; }
    // The name hash of the template's resource path.
    int32_t templateId = 0;

    // The owning client's connection (server side; players only).
    NetworkConnection* ConnectionToClient() const { return connectionToClient; }
    // The server's instance (also on a host).
    bool IsServer() const { return isServer; }
    // Exists for a client of this process (a client copy, or shown to a host's client).
    bool IsClient() const { return isClient; }
    bool IsLocalPlayer() const { return isLocalPlayer; }
    // Owned by this process's client.
    bool IsOwned() const { return isOwned; }
    // Spawned by a server of this process or copied by a client: its networked
    // components can be neither added nor removed until it is unspawned.
    bool IsSpawned() const { return server != nullptr || client != nullptr; }

    // Hidden from every observer but its owner.
    bool forceHidden = false;
    // Exempt from the pacing of newly visible objects (no pacing is done yet).
    bool forceSync = false;

    // Templates may set forceHidden and forceSync.
    static void DeclareFields(FieldTable& fields);
    // Makes "NetworkIdentity" known to templates and scenes.
    static void Register(ComponentRegistry& registry);

    // Observers in ascending connection id (server); a client keeps no table.
    bool HasObserverTable() const { return isServer; }
    const std::vector<NetworkConnection*>& Observers() const { return observers; }
    size_t ObserverCount() const { return observers.size(); }
    bool IsObservedBy(const NetworkConnection& connection) const;

    // The networked components of this object, in component order.
    const std::vector<NetworkBehaviour*>& Behaviours();

    NetworkServer* Server() const { return server; }
    NetworkClient* Client() const { return client; }

protected:
    void OnDestroy() override;
    void CheckRemove() const override;

private:
    friend class NetworkServer;
    friend class NetworkClient;

    uint32_t netId = 0;
    NetworkConnection* connectionToClient = nullptr;
    bool isServer = false;
    bool isClient = false;
    bool isLocalPlayer = false;
    bool isOwned = false;
    bool clientStarted = false;
    bool hostVisible = false;
    std::vector<NetworkConnection*> observers;
    std::vector<NetworkBehaviour*> behaviours;
    // The initial state of every component as the server last wrote it for a
    // spawn, and the server frame it was written in.
    std::vector<uint8_t> spawnState;
    uint64_t spawnStateFrame = ~uint64_t{0};
    bool behavioursCollected = false;
    NetworkServer* server = nullptr;
    NetworkClient* client = nullptr;
};

// Networked objects travel as their network id (0 = none), resolved on reading.
template <>
struct NetCodec<NetworkIdentity*> {
    static void Write(NetworkWriter& w, const NetworkIdentity* v) { w.WriteNetId(v ? v->NetId() : 0); }
    static NetworkIdentity* Read(NetworkReader& r) { return r.ReadNetworkIdentity(); }
};

}  // namespace engine::net
