/*
 * Keeps the table of client connections and carries their bytes in and out once per frame. Poll
 * accepts new channels, hands received messages to the registered handlers, enforces the limits
 * and then removes whatever ended; Flush pushes queued output to the channels. Limits, broken
 * messages and violations only disconnect a connection or abort its channel, and the table entry
 * goes later in Poll through DropConnection. Handlers and callbacks can remove connections
 * themselves, so code that runs them walks a copy of the ids and looks each one up again. Removed
 * channels that are still open move to closing, which Poll and Flush keep serving.
 */
#include "engine/net/NetworkServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkError.h"
#include "engine/net/NetworkIdentity.h"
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
    // Built before active is set: if the constructor throws, the server stays inactive,
    // activeServers is untouched and Start can be called again.
    if (listen) listener = std::make_unique<TcpListener>(bindAddress, port, maxMessageSize);
    active = true;
    ++activeServers;
    // Ids restart with each Start; 0 is left out because it is LocalConnectionId.
    nextConnectionId = 1;
    startTime = clock->MonotonicSeconds();
}

double NetworkServer::Time() const { return clock->MonotonicSeconds() - startTime; }

void NetworkServer::Stop() {
    if (!active) return;
    // DropConnection erases from the table and its callback may remove others, so the loop runs
    // over copied ids and skips those already gone.
    std::vector<int> ids;
    for (auto& [id, connection] : connections) ids.push_back(id);
    for (int id : ids) {
        if (NetworkConnection* connection = FindConnection(id)) {
            connection->Disconnect();
            DropConnection(id, true);
        }
    }
    while (!spawned.empty()) Destroy(spawned.begin()->second->GetGameObject());
    // By now the dropped connections' open channels sit in closing, and this gives them one last
    // write. It must come before listener.reset(), since Flush also runs the listener's I/O;
    // whatever is still unsent afterwards is let go with the channels.
    Flush();
    closing.clear();
    listener.reset();
    throttle.ReportAll();
    active = false;
    --activeServers;
}

uint16_t NetworkServer::Port() const { return listener ? listener->Port() : 0; }

NetworkConnection& NetworkServer::AddConnection(int id, std::shared_ptr<MessageChannel> channel, bool isLocal) {
    auto connection = std::make_unique<NetworkConnection>(id, std::move(channel), isLocal);
    NetworkConnection& ref = *connection;
    // Both times start equal, so a peer that never sends anything has its idle timeout counted
    // from the moment it connected.
    ref.connectedAt = ref.lastMessageAt = Time();
    // Spread the connections' state turns over the interval.
    ref.nextStateFlushAt = ref.connectedAt + std::fmod(id * 0.6180339887498949, 1.0) * stateSendInterval;
    // The host's own client is this process.
    if (isLocal) ref.isAuthenticated = true;
    // Stored before onConnected runs, so the callback can already find the connection by id. The
    // map owns it through a pointer, so the reference holds until the entry is erased, however
    // many others are added.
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
        listener->Poll(limits.acceptsPerFrame);
        AcceptNew();
    }
    // A handler may add or remove connections while this loop runs. Ids removed meanwhile are
    // skipped, and ones added wait for the next Poll.
    std::vector<int> ids;
    ids.reserve(connections.size());
    for (auto& [id, connection] : connections) ids.push_back(id);
    for (int id : ids) {
        NetworkConnection* connection = FindConnection(id);
        if (!connection) continue;
        connection->Channel().Poll();
        Receive(*connection);
    }
    // Runs after receiving, so a login or any message handled in this frame counts before the
    // deadlines are checked, and before the collection below, so connections it disconnects leave
    // in this same Poll.
    SweepLimits();
    std::vector<int> gone;
    for (auto& [id, connection] : connections) {
        if (!connection->IsDisconnecting() && connection->IsClosed() && !connection->Channel().CloseReason().empty()) {
            // The transport failed it (a bad frame, a peer that stopped reading).
            LogLimited(LogLevel::Warning, "connection dropped",
                       fmt::format("connection {} ({}) dropped: {}", id, connection->Address(),
                                   connection->Channel().CloseReason()));
        }
        // What a peer sent before closing cleanly is still handled, a budget a frame.
        bool drained = connection->Channel().ReceivedCount() == 0 || !connection->Channel().CloseReason().empty();
        // A cleanly closed connection stays until its received messages are used up. With 250
        // waiting and a budget of 100 messages a frame, it is handled over three Polls and dropped
        // in the third. One that failed with a reason goes at once, its leftovers unread.
        if (connection->IsDisconnecting() || (connection->IsClosed() && drained)) gone.push_back(id);
    }
    // Dropping erases map entries, which would break the iteration above, hence the separate pass.
    for (int id : gone) DropConnection(id, true);
    std::erase_if(closing, [](const auto& channel) {
        channel->Poll();
        return channel->IsClosed();
    });
    throttle.Tick(Time());
}

namespace {
// "address:port" without the port (IPv6 addresses hold colons of their own).
std::string_view HostOf(std::string_view address) {
    // Cuts at the last colon, so "host:7777" gives "host"; text without a colon comes back whole.
    // The result is a view into the argument and must not outlive it.
    size_t colon = address.rfind(':');
    return colon == std::string_view::npos ? address : address.substr(0, colon);
}
}  // namespace

size_t NetworkServer::ConnectionsFrom(std::string_view host) const {
    size_t count = 0;
    for (auto& [id, connection] : connections) {
        if (!connection->IsLocal() && HostOf(connection->Address()) == host) ++count;
    }
    return count;
}

void NetworkServer::AcceptNew() {
    // Refused channels use up a turn too, so a burst of connections costs a bounded amount of work
    // per frame even when the server is full.
    for (size_t taken = 0; taken < limits.acceptsPerFrame; ++taken) {
        std::shared_ptr<TcpChannel> channel = listener->Accept();
        if (!channel) break;
        std::string address = channel->Address();
        // The host's own client takes no slot: with a limit of 100, a table of 101 that includes
        // it counts as 100 open, and the next peer is refused.
        size_t open = connections.size() - (LocalConnection() ? 1 : 0);
        if (open >= limits.maxConnections) {
            LogLimited(LogLevel::Warning, "connection refused",
                       fmt::format("connection from {} refused: the server is full ({} connections)", address, open));
            channel->Abort("server full");
            continue;
        }
        if (ConnectionsFrom(HostOf(address)) >= limits.maxConnectionsPerAddress) {
            LogLimited(LogLevel::Warning, "connection refused",
                       fmt::format("connection from {} refused: {} connections from that address", address,
                                   limits.maxConnectionsPerAddress));
            channel->Abort("too many connections from one address");
            continue;
        }
        AddConnection(nextConnectionId++, channel, false);
    }
}

void NetworkServer::Receive(NetworkConnection& connection) {
    // Copied up front because a handler may destroy the connection; the check after each message
    // then compares only pointers and never reads through the reference.
    const int id = connection.connectionId;
    const bool budgeted = !connection.IsLocal();
    size_t messages = 0;
    size_t bytes = 0;
    while (!connection.IsDisconnecting()) {
        // Checked before taking a message, so the last one may overshoot: with a 1000-byte limit
        // and 900 read, a 500-byte message is still handled and the loop ends at 1400. The rest
        // stays in the channel for the next frame.
        if (budgeted && (messages >= limits.receiveMessagesPerFrame || bytes >= limits.receiveBytesPerFrame)) {
            break;
        }
        if (!connection.Channel().Receive(receiveScratch)) break;
        ++messages;
        bytes += receiveScratch.size();
        connection.lastMessageAt = Time();
        HandleMessage(connection, receiveScratch);
        // A handler may have removed this very connection.
        if (FindConnection(id) != &connection) return;
    }
}

void NetworkServer::SweepLimits() {
    const double now = Time();
    // isAuthorized is called inside this loop, so it must not remove connections from the table.
    for (auto& [id, connection] : connections) {
        NetworkConnection& c = *connection;
        if (c.IsLocal() || c.IsDisconnecting() || c.IsClosed()) continue;
        // The three checks are exclusive and the first that applies decides. A limit of 0 turns
        // its check off.
        if (limits.loginDeadline > 0.0 && !isAuthorized(c) && now - c.connectedAt > limits.loginDeadline) {
            LogLimited(LogLevel::Warning, "login deadline",
                       fmt::format("connection {} ({}) closed: not logged in after {} s", id, c.Address(),
                                   limits.loginDeadline));
            c.Disconnect();
        } else if (limits.idleTimeout > 0.0 && now - c.lastMessageAt > limits.idleTimeout) {
            LogLimited(LogLevel::Warning, "idle timeout",
                       fmt::format("connection {} ({}) closed: nothing received for {} s", id, c.Address(),
                                   limits.idleTimeout));
            c.Disconnect();
        } else if (limits.maxSendLag > 0.0 && c.OldestUnsentAge(now) > limits.maxSendLag) {
            LogLimited(LogLevel::Warning, "send lag",
                       fmt::format("connection {} ({}) dropped: {} bytes unsent for {:.1f} s", id, c.Address(),
                                   c.QueuedBytes(), c.OldestUnsentAge(now)));
            // Aborts instead of disconnecting, because a peer that is not taking its data would
            // hold up a close that waits for the queue to go out.
            c.Channel().Abort("the peer lags");
        }
    }
}

void NetworkServer::Flush() {
    const double now = Time();
    for (auto& [id, connection] : connections) {
        NetworkConnection& c = *connection;
        const bool turn = now >= c.nextStateFlushAt;
        // Skips the write when only state is queued and the turn has not come, unless the queue
        // has reached the size of a largest message, which keeps it from growing until then.
        if (!c.HasUrgent() && !turn && c.QueuedBytes() < maxMessageSize) {
            c.Channel().Poll();
            continue;
        }
        c.Channel().Flush();
        c.ClearUrgent();
        // Adding to the old time keeps the staggered rhythm: due at 5.0 and flushed at 5.03, the
        // next turn is 5.1. After a stall until 5.3, max gives 5.3 instead of a string of missed
        // turns. An interval of 0 makes every flush a turn.
        if (turn) c.nextStateFlushAt = std::max(c.nextStateFlushAt + stateSendInterval, now);
    }
    for (auto& channel : closing) channel->Flush();
    if (listener) listener->RunIo();
    // Comes after the writes and the listener's I/O, so that only what they left behind is
    // tracked.
    for (auto& [id, connection] : connections) connection->TrackUnsent(now);
}

void NetworkServer::LogLimited(LogLevel level, std::string_view kind, const std::string& line) {
    // Set on every call, so a changed limits.logInterval applies without a restart.
    throttle.SetInterval(limits.logInterval);
    throttle.Write(level, kind, line, Time());
}

void NetworkServer::Violation(NetworkConnection& connection, std::string_view kind, const std::string& line,
                              LogLevel level) {
    ++connection.violations;
    LogLimited(level, kind, line);
    // The limit itself is still tolerated: with 10, the eleventh violation disconnects. 0 means
    // count and log only.
    if (limits.maxViolations > 0 && connection.violations > limits.maxViolations && !connection.IsDisconnecting()) {
        LogLimited(LogLevel::Warning, "violations",
                   fmt::format("connection {} ({}) closed after {} protocol violations", connection.connectionId,
                               connection.Address(), connection.violations));
        connection.Disconnect();
    }
}

void NetworkServer::HandleMessage(NetworkConnection& connection, std::span<const uint8_t> payload) {
    NetworkReader reader(payload);
    uint16_t kind = 0;
    try {
        // A payload too short for the kind throws here, and the log then names kind 0.
        kind = reader.ReadUInt16();
        if (!handlers.Dispatch(connection, kind, reader)) {
            LogLimited(LogLevel::Warning, "unknown message kind",
                       fmt::format("unknown message kind {} from {}, disconnecting", MessageHandlers::KindText(kind),
                                   connection.Address()));
            connection.Disconnect();
        }
    } catch (const NetworkReadError& error) {
        LogLimited(LogLevel::Warning, "broken message",
                   fmt::format("broken message {} from {}: {}, disconnecting", handlers.NameOf(kind),
                               connection.Address(), error.what()));
        connection.Disconnect();
    } catch (const std::exception& error) {
        // An exception from a handler, other than a read error, costs only that message; the
        // connection stays open.
        LogLimited(
            LogLevel::Error, "message failed",
            fmt::format("message {} from {} failed: {}", handlers.NameOf(kind), connection.Address(), error.what()));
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
        // The callback may have removed this connection itself, which would leave the old iterator
        // dangling.
        it = connections.find(connectionId);
        if (it == connections.end()) return;
    }
    ForgetConnection(*it->second);
    it->second->Disconnect();
    // Holds the channel past the erase, so it can go to closing if its last bytes are still on the
    // way.
    auto channel = it->second->ChannelPtr();
    connections.erase(it);
    if (!channel->IsClosed()) closing.push_back(std::move(channel));
}

}  // namespace engine::net
