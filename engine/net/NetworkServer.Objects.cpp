// NetworkServer: spawned objects, observers, remote calls received, the send loop.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/RemoteCallRegistry.h"

namespace engine::net {

void NetworkServer::RegisterOwnHandlers() {
    handlers.Register<ReadyMessage>([this](NetworkConnection& connection, ReadyMessage&) {
        if (!isAuthorized(connection)) {
            Violation(connection, "unauthenticated", "ready from " + connection.Address() + " refused: not logged in");
            return;
        }
        // A repeated ready changes nothing and raises nothing.
        if (connection.isReady) return;
        // Runs before onReady, so the hook finds the connection ready and the spawn messages for
        // its visible objects already sent.
        SetClientReady(connection);
        if (onReady) onReady(connection);
    });
    handlers.Register<AddPlayerMessage>([this](NetworkConnection& connection, AddPlayerMessage& m) {
        if (!isAuthorized(connection)) {
            Violation(connection, "unauthenticated",
                      "add-player request from " + connection.Address() + " refused: not logged in");
            return;
        }
        if (onAddPlayer) {
            onAddPlayer(connection, m);
        } else {
            Log::Warning("add-player request from " + connection.Address() + " with no handler");
        }
    });
    handlers.Register<CommandMessage>(
        [this](NetworkConnection& connection, CommandMessage& m) { OnCommand(connection, m); });
    handlers.Register<RpcMessage>([this](NetworkConnection& connection, RpcMessage& m) {
        // An RPC message arriving at the server is a violation in either case; the lookup only
        // decides whether it is reported by name or by its raw id.
        const RemoteCall* call = RemoteCallRegistry::Find(m.callId);
        if (!call) {
            Violation(connection, "unknown remote call",
                      fmt::format("unknown remote call {} from {}", m.callId, connection.Address()));
            return;
        }
        WrongSide(connection, *call);
    });
    handlers.Register<NetworkPingMessage>([this](NetworkConnection& connection, NetworkPingMessage& m) {
        double now = Time();
        // A refused ping leaves lastPingAt alone, so the interval counts from the last answered
        // one. With an interval of 0.5 and an answer at 10.0, a ping at 10.4 is refused and one at
        // 10.6 is answered.
        if (!connection.IsLocal() && now - connection.lastPingAt < limits.minPingInterval) {
            Violation(connection, "ping flood", "ping from " + connection.Address() + " too early, not answered");
            return;
        }
        connection.lastPingAt = now;
        connection.Send(NetworkPongMessage{m.clientTime, now});
    });
}

void NetworkServer::WrongSide(NetworkConnection& connection, const RemoteCall& call) {
    // The registered calls bound the kinds, so each text is throttled on its own.
    std::string line = call.kind == RemoteCallKind::TargetRpc ? "TargetRPC " + call.callName + " called on server."
                                                              : "RPC " + call.callName + " called on server.";
    Violation(connection, line, line, LogLevel::Error);
}

// Each check prepares the next, so their order matters: the call must be known before its kind is
// read, and the object found before its owner and components are looked at. A failed check reports
// a violation and drops the command.
void NetworkServer::OnCommand(NetworkConnection& connection, CommandMessage& m) {
    if (!isAuthorized(connection)) {
        Violation(connection, "unauthenticated", "command from " + connection.Address() + " refused: not logged in");
        return;
    }
    const RemoteCall* call = RemoteCallRegistry::Find(m.callId);
    if (!call) {
        Violation(connection, "unknown remote call",
                  fmt::format("unknown remote call {} from {}", m.callId, connection.Address()));
        return;
    }
    if (call->kind != RemoteCallKind::Command) {
        WrongSide(connection, *call);
        return;
    }
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity) {
        Violation(
            connection, "command for unknown id",
            fmt::format("Command {} for unknown network id {} from {}", call->callName, m.netId, connection.Address()));
        return;
    }
    // Only the owning connection may command an object.
    if (identity->connectionToClient != &connection) {
        Violation(connection, "command refused",
                  fmt::format("Command {} on network id {} refused: {} does not own it", call->callName, m.netId,
                              connection.Address()));
        return;
    }
    const auto& behaviours = identity->Behaviours();
    if (m.componentIndex >= behaviours.size()) {
        Violation(connection, "command for missing component",
                  fmt::format("Command {} for missing component {} of network id {}", call->callName, m.componentIndex,
                              m.netId));
        return;
    }
    NetworkReader arguments(m.arguments);
    // Lets object ids among the arguments resolve to this server's spawned objects; without it
    // ReadNetworkIdentity would return nullptr for them.
    arguments.lookup = this;
    if (!call->invoke(*behaviours[m.componentIndex], arguments, &connection)) {
        Violation(connection, "command for another class",
                  fmt::format("Command {}.{} sent to a component of another class", call->className, call->callName));
    }
}

NetworkIdentity* NetworkServer::FindSpawned(uint32_t netId) const {
    auto it = spawned.find(netId);
    return it == spawned.end() ? nullptr : it->second;
}

// Gives the object a fresh id, enters it in spawned, prepares its components, runs their start
// hooks and only then lets RebuildObservers send it out. Throws when the server is not active or
// the object has no NetworkIdentity; a repeated spawn only logs a warning.
void NetworkServer::Spawn(GameObject& object, NetworkConnection* owner) {
    if (!active) throw std::logic_error("Spawn needs an active server: " + object.Name());
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (!identity) throw std::logic_error("Spawn of an object without NetworkIdentity: " + object.Name());
    if (identity->isServer && spawned.count(identity->netId)) {
        Log::Warning("Spawn: " + object.Name() + " is already spawned");
        return;
    }
    // A template id that is already set is kept; the hash of the path only fills in a missing one.
    if (identity->templateId == 0 && !object.TemplatePath().empty()) {
        identity->templateId = StableHashUtf8(object.TemplatePath());
    }
    // Components added since an earlier look are part of the spawned layout,
    // and a state written for an earlier spawn of this frame is stale: the
    // clear below drops the changes it lacks.
    identity->behavioursCollected = false;
    // The largest 64-bit value stands for no frame, so SpawnBytes serializes the components
    // afresh.
    identity->spawnStateFrame = ~uint64_t{0};
    // An object spawned again after Unspawn gets a new id here. The id and owner must be in place
    // before RebuildObservers below, because the spawn message carries both.
    identity->netId = nextNetId++;
    identity->isServer = true;
    identity->server = this;
    identity->connectionToClient = owner;
    spawned[identity->netId] = identity;
    bool host = LocalConnection() != nullptr;
    double now = Time();
    // Objects spawned together would otherwise all fall due in one frame: each
    // first delta waits a share of one more interval, spread by the id.
    double phase = std::fmod(static_cast<double>(identity->netId) * 0.6180339887498949, 1.0) * syncJitter;
    for (NetworkBehaviour* behaviour : identity->Behaviours()) {
        for (SyncObject* list : behaviour->syncObjects) {
            list->SetRecording(true);
            list->SetLocalCallbacks(host);
        }
        // Observers get the whole state at spawn; nothing older is pending.
        behaviour->ClearDirty();
        // Broadcast holds a component back until syncInterval has passed since this time. For id 1
        // the fraction is about 0.618, so with syncJitter 1 and an interval of 0.1 the first delta
        // falls due about 0.162 after the spawn.
        behaviour->lastSyncTime = now + phase * behaviour->syncInterval;
    }
    // A separate loop, so each hook runs when all components are recording and cleared. Changes
    // made in a hook are not wiped by ClearDirty and come before the first spawn state is written.
    for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartServer();
    RebuildObservers(*identity, true);
}

// Returns false and changes nothing when the connection already has a player. Readiness comes
// before Spawn because RebuildObservers drops connections that are not ready; this way the owner
// is among the player's first observers.
bool NetworkServer::AddPlayerForConnection(NetworkConnection& connection, GameObject& player) {
    auto* identity = player.GetComponent<NetworkIdentity>();
    if (!identity) throw std::logic_error("player object without NetworkIdentity: " + player.Name());
    if (connection.identity) {
        Log::Warning("AddPlayer: " + connection.Address() + " already has a player");
        return false;
    }
    connection.identity = identity;
    SetClientReady(connection);
    Spawn(player, &connection);
    return true;
}

void NetworkServer::DestroyPlayerForConnection(NetworkConnection& connection) {
    // Destroy goes through Forget, which also clears connection.identity.
    if (connection.identity) Destroy(connection.identity->GetGameObject());
}

// Brings a newly ready connection up to date by adding it as an observer of the spawned objects it
// may see. A second call does nothing.
void NetworkServer::SetClientReady(NetworkConnection& connection) {
    if (connection.isReady) return;
    connection.isReady = true;
    for (auto& [netId, identity] : spawned) {
        // A force-hidden object is still shown to its owner.
        if (identity->forceHidden && identity->connectionToClient != &connection) continue;
        bool visible = true;
        for (NetworkBehaviour* behaviour : identity->Behaviours()) {
            // The hook stands left of && so that it runs for each component, even after an earlier
            // one has refused.
            visible = behaviour->OnCheckObserver(connection, true) && visible;
        }
        // Ownership overrides a refusal by the hooks.
        if (visible || identity->connectionToClient == &connection) AddObserver(*identity, connection);
    }
}

// Collects the connections that should observe the object, reduces them to a sorted list without
// duplicates, and applies only the differences from the current observers. Connections that stay
// get no new spawn message.
void NetworkServer::RebuildObservers(NetworkIdentity& identity, bool initial) {
    // A hook that rebuilds from inside a rebuild gets vectors of its own.
    std::vector<NetworkConnection*> ownWanted, ownAdded, ownRemoved;
    // The member vectors are reused between calls. AddObserver and RemoveObserver run component
    // hooks while the loops below still walk those vectors, so an inner call must not clear them.
    const bool nested = rebuilding;
    std::vector<NetworkConnection*>& wanted = nested ? ownWanted : wantedScratch;
    std::vector<NetworkConnection*>& added = nested ? ownAdded : addedScratch;
    std::vector<NetworkConnection*>& removed = nested ? ownRemoved : removedScratch;
    rebuilding = true;
    wanted.clear();
    added.clear();
    removed.clear();
    if (!identity.forceHidden) {
        bool handled = false;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) {
            // The first component that returns true decides the list alone; whatever a declining
            // component added is thrown away. A component that returns true with an empty list
            // leaves only the owner.
            if (behaviour->OnRebuildObservers(wanted, initial)) {
                handled = true;
                break;
            }
            wanted.clear();
        }
        if (!handled) {
            for (auto& [id, connection] : connections) wanted.push_back(connection.get());
        }
    }
    // Added even for a force-hidden object; if the owner is already listed, the duplicate goes
    // below.
    if (identity.connectionToClient) wanted.push_back(identity.connectionToClient);
    // Only ready connections of this server's table observe.
    std::erase_if(wanted,
                  [this](NetworkConnection* c) { return !c || !c->isReady || FindConnection(c->connectionId) != c; });
    std::sort(wanted.begin(), wanted.end(),
              [](const NetworkConnection* a, const NetworkConnection* b) { return a->connectionId < b->connectionId; });
    // std::unique only removes neighbours. The filter above leaves one connection per id, so
    // sorting by id puts its duplicates side by side.
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Both lists ascend by connection id: one walk finds the differences.
    const auto& current = identity.observers;
    size_t i = 0, j = 0;
    // With observers 1, 3, 5 and wanted 3, 4, the walk removes 1, keeps 3, adds 4 and removes 5.
    while (i < current.size() || j < wanted.size()) {
        if (j == wanted.size() || (i < current.size() && current[i]->connectionId < wanted[j]->connectionId)) {
            removed.push_back(current[i++]);
        } else if (i == current.size() || wanted[j]->connectionId < current[i]->connectionId) {
            added.push_back(wanted[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    // Applied only after the walk, because both calls change identity.observers, which current
    // refers to.
    for (NetworkConnection* connection : removed) RemoveObserver(identity, *connection, true);
    for (NetworkConnection* connection : added) AddObserver(identity, *connection);
    // The host's own client shares every object: one it does not observe from
    // the spawn on is hidden there at once, not only once it stops observing.
    NetworkConnection* local = LocalConnection();
    if (initial && local && !identity.hostVisible && std::find(wanted.begin(), wanted.end(), local) == wanted.end()) {
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnSetHostVisibility(false);
    }
    // Restores the outer state: an inner rebuild leaves the flag set, and the outermost one clears
    // it.
    rebuilding = nested;
}

// Spreads periodic rebuilds over many calls, so that each object's turn comes round about once per
// observerRebuildInterval. An interval of zero or less turns this off.
void NetworkServer::RebuildDueObservers() {
    if (!active || observerRebuildInterval <= 0.0) return;
    const double now = Time();
    // On the first call, or when the clock has gone back, counting starts from now and no time is
    // credited.
    if (lastRebuildTime < 0.0 || now < lastRebuildTime) lastRebuildTime = now;
    // The objects due: the share of all of them that this much time is worth.
    rebuildCarry += static_cast<double>(spawned.size()) * (now - lastRebuildTime) / observerRebuildInterval;
    lastRebuildTime = now;
    // With 100 objects, an interval of 2 and 0.05 elapsed, 2.5 are due: two are rebuilt and 0.5 is
    // carried over. The cap keeps a long pause from asking for more than one full round.
    auto due = static_cast<size_t>(std::min(rebuildCarry, static_cast<double>(spawned.size())));
    // Limits what is left after a long pause to one object, so the backlog is not worked off in
    // later calls.
    rebuildCarry = std::min(rebuildCarry - static_cast<double>(due), 1.0);
    for (size_t i = 0; i < due && !spawned.empty(); ++i) {
        // The cursor is an id and not an iterator, so it survives objects coming and going between
        // steps: lower_bound finds the next id still present, and the walk wraps to the start at
        // the end.
        auto it = spawned.lower_bound(rebuildCursor);
        if (it == spawned.end()) it = spawned.begin();
        rebuildCursor = it->first + 1;
        RebuildObservers(*it->second, false);
    }
}

namespace {
// The order in which identity.observers is kept. The binary searches and the difference walk in
// RebuildObservers rely on it.
bool ById(const NetworkConnection* a, const NetworkConnection* b) { return a->connectionId < b->connectionId; }

// Fills the gap with the last entry instead of shifting the rest, so the order of observing means
// nothing. A missing entry is ignored.
void Unobserve(NetworkIdentity& identity, std::vector<NetworkIdentity*>& observing) {
    auto it = std::find(observing.begin(), observing.end(), &identity);
    if (it == observing.end()) return;
    *it = observing.back();
    observing.pop_back();
}
}  // namespace

// Links object and connection in both directions, then sends the spawn message. A connection that
// already observes is left alone and gets no second message.
void NetworkServer::AddObserver(NetworkIdentity& identity, NetworkConnection& connection) {
    auto at = std::lower_bound(identity.observers.begin(), identity.observers.end(), &connection, ById);
    if (at != identity.observers.end() && *at == &connection) return;
    identity.observers.insert(at, &connection);
    connection.observing.push_back(&identity);
    // The bytes are a view into spawnScratch, which the next SpawnBytes call overwrites.
    connection.SendBytes(SpawnBytes(identity, connection));
    if (connection.IsLocal()) {
        identity.hostVisible = true;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnSetHostVisibility(true);
    }
}

// Takes back both links made by AddObserver. sendDestroy has no effect for the local connection.
void NetworkServer::RemoveObserver(NetworkIdentity& identity, NetworkConnection& connection, bool sendDestroy) {
    auto at = std::lower_bound(identity.observers.begin(), identity.observers.end(), &connection, ById);
    if (at != identity.observers.end() && *at == &connection) identity.observers.erase(at);
    Unobserve(identity, connection.observing);
    if (connection.IsLocal()) {
        // The host's client shares the object: it only stops being shown.
        identity.hostVisible = false;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnSetHostVisibility(false);
    } else if (sendDestroy) {
        connection.Send(ObjectDestroyMessage{identity.netId});
    }
}

// Builds the spawn message for one connection. The component state is serialized at most once per
// frame and object and shared between remote receivers, while the header is written anew because
// the ownership flag differs. The returned view is valid until the next call.
std::span<const uint8_t> NetworkServer::SpawnBytes(NetworkIdentity& identity, NetworkConnection& connection) {
    const bool local = connection.IsLocal();
    // The host's own client reads the server's objects directly: no state.
    if (!local && identity.spawnStateFrame != frame) {
        bodyScratch.Reset();
        for (NetworkBehaviour* behaviour : identity.Behaviours()) {
            componentScratch.Reset();
            // The result is ignored here, unlike in Broadcast: each component gets an entry, even
            // an empty one, so its place in the sequence identifies it and no mask is needed.
            behaviour->Serialize(componentScratch, true);
            // The size goes ahead of the bytes, which is why each component is first written to a
            // scratch buffer of its own.
            bodyScratch.WritePackedUInt32(static_cast<uint32_t>(componentScratch.Size()));
            bodyScratch.WriteBytes(componentScratch.Data());
        }
        identity.spawnState.assign(bodyScratch.Data().begin(), bodyScratch.Data().end());
        identity.spawnStateFrame = frame;
    }
    // The layout of SpawnMessage, written straight from the shared state.
    const Transform& transform = identity.GetGameObject().GetTransform();
    const Vector3 position = transform.Position();
    const Vector3 angles = transform.EulerAngles();
    spawnScratch.Reset();
    spawnScratch.WriteUInt16(MessageKindOf<SpawnMessage>());
    spawnScratch.WriteNetId(identity.netId);
    spawnScratch.WriteBool(identity.connectionToClient == &connection);
    spawnScratch.WriteInt32(identity.templateId);
    spawnScratch.WriteFloat(position.x);
    spawnScratch.WriteFloat(position.y);
    spawnScratch.WriteFloat(position.z);
    spawnScratch.WriteFloat(angles.x);
    spawnScratch.WriteFloat(angles.y);
    spawnScratch.WriteFloat(angles.z);
    if (local) {
        spawnScratch.WriteBytesAndSize(std::span<const uint8_t>());
    } else {
        spawnScratch.WriteBytesAndSize(std::span<const uint8_t>(identity.spawnState));
    }
    return spawnScratch.Data();
}

// Undoes Spawn without destroying the object. Observers and hooks are told first, while the id,
// server and owner are still set; those links are cut afterwards.
void NetworkServer::Forget(NetworkIdentity& identity) {
    std::vector<NetworkConnection*> observers;
    // Empties the object's own list before anything is sent, so the loop walks a private copy that
    // later changes to the observers cannot disturb.
    observers.swap(identity.observers);
    for (NetworkConnection* connection : observers) {
        Unobserve(identity, connection->observing);
        if (!connection->IsLocal()) connection->Send(ObjectDestroyMessage{identity.netId});
    }
    if (identity.isClient && identity.client) identity.client->OnHostObjectGone(identity);
    for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnStopServer();
    // The owner may have a different object as its player, and that link must stay.
    if (identity.connectionToClient && identity.connectionToClient->identity == &identity) {
        identity.connectionToClient->identity = nullptr;
    }
    // Needs the id that Spawn assigned, so a caller may only reset netId after Forget returns.
    spawned.erase(identity.netId);
    identity.server = nullptr;
    identity.isServer = false;
    identity.connectionToClient = nullptr;
    for (NetworkBehaviour* behaviour : identity.Behaviours()) {
        for (SyncObject* list : behaviour->syncObjects) {
            // Stops recording and drops what was collected; Spawn switches recording on again.
            list->SetRecording(false);
            list->ClearChanges();
        }
    }
}

// Forget comes first, while the object still exists, and clears identity->server, so a later
// OnIdentityDestroyed does not repeat the work. An object not spawned on this server is still
// removed from its scene.
void NetworkServer::Destroy(GameObject& object) {
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (identity && identity->server == this) Forget(*identity);
    object.GetScene().Destroy(object);
}

void NetworkServer::Unspawn(GameObject& object) {
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (!identity || identity->server != this) return;
    Forget(*identity);
    // Cleared last, since Forget uses the id for the destroy messages and for the entry in
    // spawned.
    identity->netId = 0;
}

// Covers objects destroyed by a route other than Destroy; after Forget has run, the check makes
// this a no-op.
void NetworkServer::OnIdentityDestroyed(NetworkIdentity& identity) {
    if (identity.server == this) Forget(identity);
}

// Cuts the links between a connection and the objects without sending it anything. Its player
// object stays spawned but has no owner from here on.
void NetworkServer::ForgetConnection(NetworkConnection& connection) {
    for (NetworkIdentity* identity : connection.observing) {
        auto& observers = identity->observers;
        auto at = std::lower_bound(observers.begin(), observers.end(), &connection, ById);
        // Erased directly and not through RemoveObserver, which would alter connection.observing
        // while this loop walks it and would also send messages.
        if (at != observers.end() && *at == &connection) observers.erase(at);
    }
    connection.observing.clear();
    if (connection.identity && connection.identity->connectionToClient == &connection) {
        connection.identity->connectionToClient = nullptr;
    }
    connection.identity = nullptr;
}

// Sends one delta message per changed object to its remote observers. Components that are not yet
// due stay dirty and go out in a later call.
void NetworkServer::Broadcast() {
    if (!active) return;
    // Also outdates the spawn states cached by SpawnBytes, which are tagged with the frame they
    // were written in.
    ++frame;
    double now = Time();
    const uint16_t kind = MessageKindOf<EntityStateMessage>();
    for (auto& [netId, identity] : spawned) {
        const auto& behaviours = identity->Behaviours();
        if (identity->observers.empty()) {
            // With nobody observing, the changes can be dropped: an observer added later receives
            // the full state.
            for (NetworkBehaviour* behaviour : behaviours) behaviour->ClearDirty();
            continue;
        }
        try {
            uint64_t mask = 0;
            bodyScratch.Reset();
            // The mask has 64 bits, so components from index 64 on are not sent.
            for (size_t i = 0; i < behaviours.size() && i < 64; ++i) {
                NetworkBehaviour* behaviour = behaviours[i];
                if (!behaviour->IsDirty() || now - behaviour->lastSyncTime < behaviour->syncInterval) {
                    continue;
                }
                componentScratch.Reset();
                if (behaviour->Serialize(componentScratch, false)) {
                    // Bit i stands for component i, and the bodies follow in the same order:
                    // components 0 and 2 give mask 5.
                    mask |= uint64_t{1} << i;
                    bodyScratch.WritePackedUInt32(static_cast<uint32_t>(componentScratch.Size()));
                    bodyScratch.WriteBytes(componentScratch.Data());
                }
                // Cleared even when Serialize wrote nothing, so the component waits for a new
                // change and a full interval.
                behaviour->ClearDirty();
                behaviour->lastSyncTime = now;
            }
            if (mask == 0) continue;
            // The component buffer is free again and now holds the packed mask, whose size must be
            // known before the length is written.
            componentScratch.Reset();
            componentScratch.WritePackedUInt64(mask);
            messageScratch.Reset();
            messageScratch.WriteUInt16(kind);
            messageScratch.WriteNetId(netId);
            // The block length plus one, as ReadBytesAndSize expects, where 0 would mean absent. A
            // one-byte mask and a nine-byte body give 11.
            messageScratch.WritePackedUInt64(componentScratch.Size() + bodyScratch.Size() + 1);
            messageScratch.WriteBytes(componentScratch.Data());
            messageScratch.WriteBytes(bodyScratch.Data());
            for (NetworkConnection* connection : identity->observers) {
                if (connection->isReady && !connection->IsLocal()) {
                    connection->SendState(messageScratch.Data());
                }
            }
        } catch (const std::exception& error) {
            Log::Error(fmt::format("state of network id {} ({}) not sent: {}", netId, identity->GetGameObject().Name(),
                                   error.what()));
            // A failure stays with this object: its pending changes are dropped, so they are not
            // tried again in the next call, and the loop goes on with the others.
            for (NetworkBehaviour* behaviour : behaviours) behaviour->ClearDirty();
        }
    }
}

}  // namespace engine::net
