// NetworkClient: ready and add-player, copies of spawned objects, their state,
// the calls they receive, and the network time.
#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkError.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/RemoteCallRegistry.h"

namespace engine::net {

// Called once, by the constructor. The handlers capture this, and each ignores the connection it
// is given, since a client has a single one.
void NetworkClient::RegisterOwnHandlers() {
    handlers.Register<SpawnMessage>([this](NetworkConnection&, SpawnMessage& m) { OnSpawn(m); });
    handlers.Register<ObjectDestroyMessage>(
        [this](NetworkConnection&, ObjectDestroyMessage& m) { OnObjectDestroy(m); });
    handlers.Register<EntityStateMessage>([this](NetworkConnection&, EntityStateMessage& m) { OnEntityState(m); });
    handlers.Register<RpcMessage>([this](NetworkConnection&, RpcMessage& m) { OnRpc(m); });
    // Commands are not run on a client: a known one is only named in the log, an unknown id passes
    // silently.
    handlers.Register<CommandMessage>([](NetworkConnection&, CommandMessage& m) {
        if (const RemoteCall* call = RemoteCallRegistry::Find(m.callId)) {
            Log::Error("Command " + call->callName + " called on client.");
        }
    });
    // The arrival time is read from the same clock that stamps the ping in Poll. It is taken at
    // dispatch, so the wait until Poll counts towards the round trip.
    handlers.Register<NetworkPongMessage>([this](NetworkConnection&, NetworkPongMessage& m) {
        networkTime.PongReceived(clock->MonotonicSeconds(), m.clientTime, m.serverTime);
    });
}

// Sets the flag before any answer, so IsReady is true at once and a second call sends nothing.
void NetworkClient::Ready() {
    if (!connection) throw std::logic_error("Ready without a connection");
    if (connection->isReady) return;
    connection->isReady = true;
    connection->Send(ReadyMessage{});
}

void NetworkClient::AddPlayer(std::optional<std::vector<uint8_t>> extra) {
    if (!connection) throw std::logic_error("AddPlayer without a connection");
    AddPlayerMessage message;
    message.extra = std::move(extra);
    connection->Send(message);
}

// The same id under the same name replaces the factory. Under another name it throws before the
// map changes: with id 5 held by "wolf", registering 5 as "bear" leaves "wolf" in place.
void NetworkClient::RegisterTemplate(int32_t templateId, const std::string& name, SpawnFactory factory) {
    auto it = templates.find(templateId);
    if (it != templates.end() && it->second.name != name) {
        throw std::logic_error(fmt::format("template id {} of {} collides with {}", templateId, name, it->second.name));
    }
    templates[templateId] = Template{name, std::move(factory)};
}

// On the host this searches the server's objects, so it can find one this client was not shown;
// OnRpc therefore checks isClient as well.
NetworkIdentity* NetworkClient::FindSpawned(uint32_t netId) const {
    if (hostServer) return hostServer->FindSpawned(netId);
    auto it = spawned.find(netId);
    return it == spawned.end() ? nullptr : it->second;
}

double NetworkClient::Time() {
    if (hostServer) return hostServer->Time();
    return networkTime.Time(clock->MonotonicSeconds());
}

// Takes one of three ways: start the client side of the host's own object, refresh a copy that
// exists, or build a new copy from its template. The host way ignores the payload, as the object
// already holds the server's values.
void NetworkClient::OnSpawn(SpawnMessage& m) {
    if (hostServer) {
        // The host's own client: the object is the server's; start its client side once.
        NetworkIdentity* identity = hostServer->FindSpawned(m.netId);
        // The message waited in a channel, so the server may have dropped the object by now.
        if (!identity) return;
        identity->client = this;
        identity->isClient = true;
        if (m.isOwner) {
            identity->isOwned = true;
            identity->isLocalPlayer = true;
        }
        spawned[m.netId] = identity;
        // A repeated spawn message must not run the start callbacks again. StopClientSide resets
        // the flag, so an object hidden and later shown again starts anew.
        if (!identity->clientStarted) {
            identity->clientStarted = true;
            for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartClient();
            if (identity->isLocalPlayer) {
                localPlayer = identity;
                for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartLocalPlayer();
            }
        }
        return;
    }
    // A known id gets its full state again, but its position, ownership and start callbacks are
    // left alone.
    if (NetworkIdentity* existing = FindSpawned(m.netId)) {
        ApplyState(*existing, m.payload, true);
        return;
    }
    auto it = templates.find(m.templateId);
    if (it == templates.end()) {
        Log::Error(fmt::format("no template registered for id {} (network id {})", m.templateId, m.netId));
        return;
    }
    // HandleMessage logs this exception and keeps the connection.
    if (!scene) throw std::logic_error("client has no scene to spawn into");
    GameObject& object = it->second.factory(*scene);
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (!identity) {
        Log::Error("template " + it->second.name + " has no NetworkIdentity");
        // The factory has already put the object into the scene, so it has to be taken out again.
        scene->Destroy(object);
        return;
    }
    object.GetTransform().SetPosition(m.position);
    object.GetTransform().SetEulerAngles(m.eulerAngles);
    identity->netId = m.netId;
    identity->templateId = m.templateId;
    identity->client = this;
    identity->isClient = true;
    identity->isOwned = m.isOwner;
    identity->isLocalPlayer = m.isOwner;
    // Entered before the state is applied, so that FindSpawned already finds this object while its
    // components deserialize.
    spawned[m.netId] = identity;
    // State comes before the start callbacks, which can then read the received values. If this
    // throws, clientStarted is still false and StopClientSide will skip OnStopClient.
    ApplyState(*identity, m.payload, true);
    identity->clientStarted = true;
    for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartClient();
    if (identity->isLocalPlayer) {
        localPlayer = identity;
        for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartLocalPlayer();
    }
}

// A delta starts with a packed mask of components; an initial state has no mask and holds all of
// them, up to 64. Each one follows as a packed length and that many bytes. A delta mask of 5
// (binary 101) means frames for components 0 and 2 only.
void NetworkClient::ApplyState(NetworkIdentity& identity, std::span<const uint8_t> payload, bool initial) {
    NetworkReader reader(payload);
    const auto& behaviours = identity.Behaviours();
    uint64_t mask = initial ? ~uint64_t{0} : reader.ReadPackedUInt64();
    // The mask has 64 bits, and shifting by 64 or more would be undefined.
    for (size_t i = 0; i < behaviours.size() && i < 64; ++i) {
        if (!(mask & (uint64_t{1} << i))) continue;
        uint32_t length = reader.ReadPackedUInt32();
        // The outer reader moves past the whole frame here, whatever the component reads from its
        // part. A bad length throws outside the try below and so abandons the rest of the message.
        NetworkReader part(reader.ReadBytes(length));
        part.lookup = this;
        // Each component's state is framed: one that does not match is logged
        // and the others still apply.
        try {
            behaviours[i]->Deserialize(part, initial);
            if (!part.AtEnd()) {
                Log::Warning(fmt::format("state of component {} of {} left {} bytes unread", i,
                                         identity.GetGameObject().Name(), part.Remaining()));
            }
        } catch (const SyncListBrokenError& error) {
            // Later deltas build on this copy: keeping it would diverge silently.
            if (!initial) {
                // Thrown again with the component and object named; the components after this one
                // are not applied.
                throw SyncListBrokenError(
                    fmt::format("component {} of {}: {}", i, identity.GetGameObject().Name(), error.what()));
            }
            Log::Error(fmt::format("state of component {} of {} is broken: {}", i, identity.GetGameObject().Name(),
                                   error.what()));
        } catch (const NetworkReadError& error) {
            Log::Error(fmt::format("state of component {} of {} is broken: {}", i, identity.GetGameObject().Name(),
                                   error.what()));
        }
    }
    // Checked after the loop, so the components that exist are already updated. With 3 components,
    // mask 10 (binary 1010) applies component 1, then 10 >> 3 = 1 throws. The size test keeps the
    // shift below 64.
    if (!initial && behaviours.size() < 64 && (mask >> behaviours.size()) != 0) {
        throw NetworkReadError(fmt::format("state names a component {} has not", identity.GetGameObject().Name()));
    }
}

void NetworkClient::OnEntityState(EntityStateMessage& m) {
    // The host's objects are the server's own, so there is no copy to update.
    if (hostServer) return;
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity) {
        Log::Info(fmt::format("state for network id {}, which is not spawned here", m.netId));
        return;
    }
    ApplyState(*identity, m.payload, false);
}

void NetworkClient::OnObjectDestroy(ObjectDestroyMessage& m) {
    if (hostServer) return;
    auto it = spawned.find(m.netId);
    if (it == spawned.end()) {
        Log::Info(fmt::format("destroy of network id {}, which is not spawned here", m.netId));
        return;
    }
    NetworkIdentity* identity = it->second;
    // Must precede the destroy: it clears identity.client, so a later OnIdentityDestroyed does
    // nothing. It also erases the map entry, which is why the pointer was taken out of the
    // iterator first.
    StopClientSide(*identity);
    scene->Destroy(identity->GetGameObject());
}

// Resolves the call id, then the object, then the component by its index, and drops the call with
// a log line at the first that fails. Errors while reading arguments are left to HandleMessage.
void NetworkClient::OnRpc(RpcMessage& m) {
    const RemoteCall* call = RemoteCallRegistry::Find(m.callId);
    if (!call) {
        Log::Warning(fmt::format("unknown remote call {} from the server", m.callId));
        return;
    }
    if (call->kind == RemoteCallKind::Command) {
        Log::Error("Command " + call->callName + " called on client.");
        return;
    }
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity || (hostServer && !identity->isClient)) {
        Log::Info(fmt::format("{} for network id {}, which this client does not observe", call->callName, m.netId));
        return;
    }
    const auto& behaviours = identity->Behaviours();
    if (m.componentIndex >= behaviours.size()) {
        Log::Warning(
            fmt::format("{} for missing component {} of network id {}", call->callName, m.componentIndex, m.netId));
        return;
    }
    NetworkReader arguments(m.arguments);
    arguments.lookup = this;
    if (!call->invoke(*behaviours[m.componentIndex], arguments, connection.get())) {
        Log::Warning(fmt::format("{}.{} sent to a component of another class", call->className, call->callName));
    }
}

// Detaches an object from this client without destroying it. The stop callbacks run first, while
// isOwned, isLocalPlayer and the spawned entry still hold.
void NetworkClient::StopClientSide(NetworkIdentity& identity) {
    if (identity.clientStarted) {
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnStopClient();
    }
    if (localPlayer == &identity) localPlayer = nullptr;
    spawned.erase(identity.netId);
    identity.client = nullptr;
    identity.isClient = false;
    identity.clientStarted = false;
    identity.isLocalPlayer = false;
    identity.isOwned = false;
}

// An object already detached has a null client, so a second notice has no effect.
void NetworkClient::OnIdentityDestroyed(NetworkIdentity& identity) {
    if (identity.client == this) StopClientSide(identity);
}

void NetworkClient::OnHostObjectGone(NetworkIdentity& identity) {
    if (identity.client == this) StopClientSide(identity);
}

void NetworkClient::ClearSpawned() {
    // StopClientSide erases the entry, which would invalidate a running iterator, so each round
    // takes the first one left.
    while (!spawned.empty()) {
        NetworkIdentity* identity = spawned.begin()->second;
        StopClientSide(*identity);
        // The host's own client shares the server's objects: they stay.
        if (!hostServer && scene) scene->Destroy(identity->GetGameObject());
    }
    localPlayer = nullptr;
}

}  // namespace engine::net
