#include "engine/net/NetworkServer.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkError.h"
#include "engine/net/TcpListener.h"

namespace engine::net {

NetworkServer::NetworkServer() : clock(&SystemClock::Instance()) { RegisterOwnHandlers(); }

NetworkServer::~NetworkServer() {
    // Callbacks may point at things already gone; only close.
    onConnected = nullptr;
    onDisconnected = nullptr;
    if (active) Stop();
}

void NetworkServer::Start(bool listen, uint16_t port, const std::string& bindAddress) {
    if (active) throw std::logic_error("server already active");
    if (listen) listener = std::make_unique<TcpListener>(bindAddress, port, maxMessageSize);
    active = true;
    ++activeServers;
    nextConnectionId = 1;
    startTime = clock->MonotonicSeconds();
}

double NetworkServer::Time() const { return clock->MonotonicSeconds() - startTime; }

void NetworkServer::Stop() {
    if (!active) return;
    std::vector<int> ids;
    for (auto& [id, connection] : connections) ids.push_back(id);
    for (int id : ids) {
        if (NetworkConnection* connection = FindConnection(id)) {
            connection->Disconnect();
            DropConnection(id, true);
        }
    }
    while (!spawned.empty()) Destroy(spawned.begin()->second->GetGameObject());
    Flush();
    closing.clear();
    listener.reset();
    active = false;
    --activeServers;
}

uint16_t NetworkServer::Port() const { return listener ? listener->Port() : 0; }

NetworkConnection& NetworkServer::AddConnection(int id, std::shared_ptr<MessageChannel> channel,
                                                bool isLocal) {
    auto connection = std::make_unique<NetworkConnection>(id, std::move(channel), isLocal);
    NetworkConnection& ref = *connection;
    connections[id] = std::move(connection);
    if (onConnected) onConnected(ref);
    return ref;
}

NetworkConnection& NetworkServer::AddLocalConnection(std::shared_ptr<MessageChannel> channel) {
    if (!active) throw std::logic_error("server not active");
    if (connections.count(LocalConnectionId)) throw std::logic_error("local connection exists");
    // From now on this process also has a client: list changes of the objects
    // already spawned raise their change callbacks here.
    for (auto& [netId, identity] : spawned) {
        for (NetworkBehaviour* behaviour : identity->Behaviours()) {
            for (SyncObject* list : behaviour->SyncObjects()) list->SetLocalCallbacks(true);
        }
    }
    return AddConnection(LocalConnectionId, std::move(channel), true);
}

NetworkConnection& NetworkServer::AcceptConnection(std::shared_ptr<MessageChannel> channel) {
    if (!active) throw std::logic_error("server not active");
    return AddConnection(nextConnectionId++, std::move(channel), false);
}

NetworkConnection* NetworkServer::LocalConnection() { return FindConnection(LocalConnectionId); }

NetworkConnection* NetworkServer::FindConnection(int connectionId) const {
    auto it = connections.find(connectionId);
    return it == connections.end() ? nullptr : it->second.get();
}

void NetworkServer::Poll() {
    if (!active) return;
    if (listener) {
        listener->Poll();
        while (auto channel = listener->Accept()) AddConnection(nextConnectionId++, channel, false);
    }
    std::vector<int> ids;
    for (auto& [id, connection] : connections) ids.push_back(id);
    std::vector<uint8_t> payload;
    for (int id : ids) {
        NetworkConnection* connection = FindConnection(id);
        if (!connection) continue;
        connection->Channel().Poll();
        while (!connection->IsDisconnecting() && connection->Channel().Receive(payload)) {
            HandleMessage(*connection, payload);
            // A handler may have removed this very connection.
            if (FindConnection(id) != connection) break;
        }
    }
    std::vector<int> gone;
    for (auto& [id, connection] : connections) {
        if (!connection->IsDisconnecting() && connection->IsClosed() &&
            !connection->Channel().CloseReason().empty()) {
            // The transport failed it (a bad frame, a peer that stopped reading).
            Log::Warning(fmt::format("connection {} ({}) dropped: {}", id, connection->Address(),
                                     connection->Channel().CloseReason()));
        }
        if (connection->IsDisconnecting() || connection->IsClosed()) gone.push_back(id);
    }
    for (int id : gone) DropConnection(id, true);
    std::erase_if(closing, [](const auto& channel) {
        channel->Poll();
        return channel->IsClosed();
    });
}

void NetworkServer::Flush() {
    if (listener) listener->Poll();
    for (auto& [id, connection] : connections) connection->Channel().Poll();
}

void NetworkServer::HandleMessage(NetworkConnection& connection,
                                  std::span<const uint8_t> payload) {
    NetworkReader reader(payload);
    uint16_t kind = 0;
    try {
        kind = reader.ReadUInt16();
        if (!handlers.Dispatch(connection, kind, reader)) {
            Log::Warning(fmt::format("unknown message kind {} from {}, disconnecting",
                                     MessageHandlers::KindText(kind), connection.Address()));
            connection.Disconnect();
        }
    } catch (const NetworkReadError& error) {
        Log::Warning(fmt::format("broken message {} from {}: {}, disconnecting",
                                 handlers.NameOf(kind), connection.Address(), error.what()));
        connection.Disconnect();
    } catch (const std::exception& error) {
        Log::Error(fmt::format("message {} from {} failed: {}", handlers.NameOf(kind),
                               connection.Address(), error.what()));
    }
}

bool NetworkServer::RemoveConnection(int connectionId) {
    if (!FindConnection(connectionId)) return false;
    DropConnection(connectionId, false);
    return true;
}

void NetworkServer::DropConnection(int connectionId, bool raiseCallback) {
    auto it = connections.find(connectionId);
    if (it == connections.end()) return;
    if (raiseCallback && onDisconnected) {
        onDisconnected(*it->second);
        it = connections.find(connectionId);
        if (it == connections.end()) return;
    }
    ForgetConnection(*it->second);
    it->second->Disconnect();
    auto channel = it->second->ChannelPtr();
    connections.erase(it);
    if (!channel->IsClosed()) closing.push_back(std::move(channel));
}

}  // namespace engine::net
