// NetworkServer: spawned objects, observers, remote calls received, the send loop.
#include <fmt/format.h>

#include <set>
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
        // A repeated ready changes nothing and raises nothing.
        if (connection.isReady) return;
        SetClientReady(connection);
        if (onReady) onReady(connection);
    });
    handlers.Register<AddPlayerMessage>([this](NetworkConnection& connection, AddPlayerMessage& m) {
        if (onAddPlayer) {
            onAddPlayer(connection, m);
        } else {
            Log::Warning("add-player request from " + connection.Address() + " with no handler");
        }
    });
    handlers.Register<CommandMessage>(
        [this](NetworkConnection& connection, CommandMessage& m) { OnCommand(connection, m); });
    handlers.Register<RpcMessage>([](NetworkConnection&, RpcMessage& m) {
        const RemoteCall* call = RemoteCallRegistry::Find(m.callId);
        if (!call) return;
        Log::Error(call->kind == RemoteCallKind::TargetRpc
                       ? "TargetRPC " + call->callName + " called on server."
                       : "RPC " + call->callName + " called on server.");
    });
    handlers.Register<NetworkPingMessage>([this](NetworkConnection& connection, NetworkPingMessage& m) {
        connection.Send(NetworkPongMessage{m.clientTime, Time()});
    });
}

void NetworkServer::OnCommand(NetworkConnection& connection, CommandMessage& m) {
    const RemoteCall* call = RemoteCallRegistry::Find(m.callId);
    if (!call) {
        Log::Warning(fmt::format("unknown remote call {} from {}", m.callId, connection.Address()));
        return;
    }
    if (call->kind != RemoteCallKind::Command) {
        Log::Error(call->kind == RemoteCallKind::TargetRpc
                       ? "TargetRPC " + call->callName + " called on server."
                       : "RPC " + call->callName + " called on server.");
        return;
    }
    NetworkIdentity* identity = FindSpawned(m.netId);
    if (!identity) {
        Log::Warning(fmt::format("Command {} for unknown network id {} from {}", call->callName,
                                 m.netId, connection.Address()));
        return;
    }
    // Only the owning connection may command an object.
    if (identity->connectionToClient != &connection) {
        Log::Warning(fmt::format("Command {} on network id {} refused: {} does not own it",
                                 call->callName, m.netId, connection.Address()));
        return;
    }
    const auto& behaviours = identity->Behaviours();
    if (m.componentIndex >= behaviours.size()) {
        Log::Warning(fmt::format("Command {} for missing component {} of network id {}",
                                 call->callName, m.componentIndex, m.netId));
        return;
    }
    NetworkReader arguments(m.arguments);
    arguments.lookup = this;
    if (!call->invoke(*behaviours[m.componentIndex], arguments, &connection)) {
        Log::Warning(fmt::format("Command {}.{} sent to a component of another class", call->className,
                                 call->callName));
    }
}

NetworkIdentity* NetworkServer::FindSpawned(uint32_t netId) const {
    auto it = spawned.find(netId);
    return it == spawned.end() ? nullptr : it->second;
}

void NetworkServer::Spawn(GameObject& object, NetworkConnection* owner) {
    if (!active) throw std::logic_error("Spawn needs an active server: " + object.Name());
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (!identity) throw std::logic_error("Spawn of an object without NetworkIdentity: " + object.Name());
    if (identity->isServer && spawned.count(identity->netId)) {
        Log::Warning("Spawn: " + object.Name() + " is already spawned");
        return;
    }
    if (identity->templateId == 0 && !object.TemplatePath().empty()) {
        identity->templateId = StableHashUtf8(object.TemplatePath());
    }
    identity->netId = nextNetId++;
    identity->isServer = true;
    identity->server = this;
    identity->connectionToClient = owner;
    spawned[identity->netId] = identity;
    bool host = LocalConnection() != nullptr;
    double now = Time();
    for (NetworkBehaviour* behaviour : identity->Behaviours()) {
        for (SyncObject* list : behaviour->syncObjects) {
            list->SetRecording(true);
            list->SetLocalCallbacks(host);
        }
        // Observers get the whole state at spawn; nothing older is pending.
        behaviour->ClearDirty();
        behaviour->lastSyncTime = now;
    }
    for (NetworkBehaviour* behaviour : identity->Behaviours()) behaviour->OnStartServer();
    RebuildObservers(*identity, true);
}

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
    if (connection.identity) Destroy(connection.identity->GetGameObject());
}

void NetworkServer::SetClientReady(NetworkConnection& connection) {
    if (connection.isReady) return;
    connection.isReady = true;
    for (auto& [netId, identity] : spawned) {
        if (identity->forceHidden && identity->connectionToClient != &connection) continue;
        bool visible = true;
        for (NetworkBehaviour* behaviour : identity->Behaviours()) {
            visible = behaviour->OnCheckObserver(connection, true) && visible;
        }
        if (visible || identity->connectionToClient == &connection) AddObserver(*identity, connection);
    }
}

void NetworkServer::RebuildObservers(NetworkIdentity& identity, bool initial) {
    std::set<NetworkConnection*> wanted;
    if (!identity.forceHidden) {
        bool handled = false;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) {
            if (behaviour->OnRebuildObservers(wanted, initial)) {
                handled = true;
                break;
            }
        }
        if (!handled) {
            for (auto& [id, connection] : connections) wanted.insert(connection.get());
        }
    }
    if (identity.connectionToClient) wanted.insert(identity.connectionToClient);

    std::map<int, NetworkConnection*> next;
    for (NetworkConnection* connection : wanted) {
        // Only ready connections of this server's table observe.
        if (connection && connection->isReady && FindConnection(connection->connectionId) == connection) {
            next[connection->connectionId] = connection;
        }
    }
    std::vector<NetworkConnection*> removed;
    for (auto& [id, connection] : identity.observers) {
        if (!next.count(id)) removed.push_back(connection);
    }
    for (NetworkConnection* connection : removed) RemoveObserver(identity, *connection, true);
    for (auto& [id, connection] : next) {
        if (!identity.observers.count(id)) AddObserver(identity, *connection);
    }
}

void NetworkServer::AddObserver(NetworkIdentity& identity, NetworkConnection& connection) {
    identity.observers[connection.connectionId] = &connection;
    connection.observing[identity.netId] = &identity;
    SendSpawn(identity, connection);
    if (connection.IsLocal()) {
        identity.hostVisible = true;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnSetHostVisibility(true);
    }
}

void NetworkServer::RemoveObserver(NetworkIdentity& identity, NetworkConnection& connection,
                                   bool sendDestroy) {
    identity.observers.erase(connection.connectionId);
    connection.observing.erase(identity.netId);
    if (connection.IsLocal()) {
        // The host's client shares the object: it only stops being shown.
        identity.hostVisible = false;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnSetHostVisibility(false);
    } else if (sendDestroy) {
        connection.Send(ObjectDestroyMessage{identity.netId});
    }
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& connection) {
    SpawnMessage message;
    message.netId = identity.netId;
    message.isOwner = identity.connectionToClient == &connection;
    message.templateId = identity.templateId;
    const Transform& transform = identity.GetGameObject().GetTransform();
    message.position = transform.Position();
    message.eulerAngles = transform.EulerAngles();
    // The host's own client reads the server's objects directly.
    if (!connection.IsLocal()) {
        NetworkWriter payload;
        for (NetworkBehaviour* behaviour : identity.Behaviours()) {
            componentScratch.Reset();
            behaviour->Serialize(componentScratch, true);
            payload.WritePackedUInt32(static_cast<uint32_t>(componentScratch.Size()));
            payload.WriteBytes(componentScratch.Data());
        }
        message.payload = payload.ToVector();
    }
    connection.Send(message);
}

void NetworkServer::Forget(NetworkIdentity& identity) {
    std::vector<NetworkConnection*> observers;
    for (auto& [id, connection] : identity.observers) observers.push_back(connection);
    for (NetworkConnection* connection : observers) {
        identity.observers.erase(connection->connectionId);
        connection->observing.erase(identity.netId);
        if (!connection->IsLocal()) connection->Send(ObjectDestroyMessage{identity.netId});
    }
    if (identity.isClient && identity.client) identity.client->OnHostObjectGone(identity);
    for (NetworkBehaviour* behaviour : identity.Behaviours()) behaviour->OnStopServer();
    if (identity.connectionToClient && identity.connectionToClient->identity == &identity) {
        identity.connectionToClient->identity = nullptr;
    }
    spawned.erase(identity.netId);
    identity.server = nullptr;
    identity.isServer = false;
    identity.connectionToClient = nullptr;
    for (NetworkBehaviour* behaviour : identity.Behaviours()) {
        for (SyncObject* list : behaviour->syncObjects) {
            list->SetRecording(false);
            list->ClearChanges();
        }
    }
}

void NetworkServer::Destroy(GameObject& object) {
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (identity && identity->server == this) Forget(*identity);
    object.GetScene().Destroy(object);
}

void NetworkServer::Unspawn(GameObject& object) {
    auto* identity = object.GetComponent<NetworkIdentity>();
    if (!identity || identity->server != this) return;
    Forget(*identity);
    identity->netId = 0;
}

void NetworkServer::OnIdentityDestroyed(NetworkIdentity& identity) {
    if (identity.server == this) Forget(identity);
}

void NetworkServer::ForgetConnection(NetworkConnection& connection) {
    for (auto& [netId, identity] : connection.observing) identity->observers.erase(connection.connectionId);
    connection.observing.clear();
    if (connection.identity && connection.identity->connectionToClient == &connection) {
        connection.identity->connectionToClient = nullptr;
    }
    connection.identity = nullptr;
}

void NetworkServer::Broadcast() {
    if (!active) return;
    double now = Time();
    const uint16_t kind = MessageKindOf<EntityStateMessage>();
    for (auto& [netId, identity] : spawned) {
        const auto& behaviours = identity->Behaviours();
        if (identity->observers.empty()) {
            for (NetworkBehaviour* behaviour : behaviours) behaviour->ClearDirty();
            continue;
        }
        try {
            uint64_t mask = 0;
            bodyScratch.Reset();
            for (size_t i = 0; i < behaviours.size() && i < 64; ++i) {
                NetworkBehaviour* behaviour = behaviours[i];
                if (!behaviour->IsDirty() || now - behaviour->lastSyncTime < behaviour->syncInterval) {
                    continue;
                }
                componentScratch.Reset();
                if (behaviour->Serialize(componentScratch, false)) {
                    mask |= uint64_t{1} << i;
                    bodyScratch.WritePackedUInt32(static_cast<uint32_t>(componentScratch.Size()));
                    bodyScratch.WriteBytes(componentScratch.Data());
                }
                behaviour->ClearDirty();
                behaviour->lastSyncTime = now;
            }
            if (mask == 0) continue;
            componentScratch.Reset();
            componentScratch.WritePackedUInt64(mask);
            messageScratch.Reset();
            messageScratch.WriteUInt16(kind);
            messageScratch.WriteNetId(netId);
            messageScratch.WritePackedUInt64(componentScratch.Size() + bodyScratch.Size() + 1);
            messageScratch.WriteBytes(componentScratch.Data());
            messageScratch.WriteBytes(bodyScratch.Data());
            for (auto& [id, connection] : identity->observers) {
                if (connection->isReady && !connection->IsLocal()) {
                    connection->SendBytes(messageScratch.Data());
                }
            }
        } catch (const std::exception& error) {
            Log::Error(fmt::format("state of network id {} ({}) not sent: {}", netId,
                                   identity->GetGameObject().Name(), error.what()));
            for (NetworkBehaviour* behaviour : behaviours) behaviour->ClearDirty();
        }
    }
}

}  // namespace engine::net
