/*
 * Carries a component's state and remote calls between server and clients. Serialize and
 * Deserialize walk the lists in registration order and then run the subclass hooks, so both sides
 * must register the same lists in the same order. An outgoing call is checked for role, wrapped by
 * WriteCall around its already packed arguments, and sent as bytes. Both paths rest on the cached
 * identity, which supplies the net id, the role and the component's index.
 */
#include "engine/net/NetworkBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkError.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkServer.h"

namespace engine::net {

namespace {
// Sending copies the bytes out at once, so one writer serves every call.
NetworkWriter& MessageScratch() {
    // Kept apart from the writer in ArgumentScratch: the arguments span still points into that one
    // while the message is built, and a shared writer would be reset under it.
    thread_local NetworkWriter writer;
    writer.Reset();
    return writer;
}

// Commands and RPCs share this layout and differ in the kind taken from M. The receiver finds the
// target by net id, then component index, then call id, so the order of the writes is part of the
// protocol.
template <class M>
void WriteCall(NetworkWriter& writer, const NetworkBehaviour& behaviour, const RemoteCall& call,
               std::span<const uint8_t> arguments) {
    writer.WriteUInt16(MessageKindOf<M>());
    writer.WriteNetId(behaviour.NetId());
    writer.WritePackedUInt32(behaviour.ComponentIndex());
    writer.WriteInt32(call.id);
    writer.WriteBytesAndSize(arguments);
}
}  // namespace

NetworkWriter& NetworkBehaviour::ArgumentScratch() {
    thread_local NetworkWriter writer;
    writer.Reset();
    return writer;
}

void NetworkBehaviour::DeclareFields(FieldTable& fields) {
    fields.Field("syncInterval", &NetworkBehaviour::syncInterval);
}

// Looked up on first use and then kept, which is why the pointer is mutable. A failed lookup
// throws and caches nothing, so a later call searches again.
NetworkIdentity& NetworkBehaviour::Identity() const {
    if (!identity) {
        identity = GetGameObject().GetComponent<NetworkIdentity>();
        if (!identity) throw std::logic_error("networked component without a NetworkIdentity on " + Name());
    }
    return *identity;
}

void NetworkBehaviour::CheckAttach(const GameObject& object) const {
    // The identity is taken from the object passed in, so an object without one passes, where
    // Identity() would throw.
    const auto* target = object.GetComponent<NetworkIdentity>();
    if (target && target->IsSpawned()) {
        throw std::logic_error("cannot add a networked component to the spawned object " + object.Name());
    }
}

void NetworkBehaviour::CheckRemove() const {
    if (Identity().IsSpawned()) {
        throw std::logic_error("cannot remove a networked component from the spawned object " + Name());
    }
}

// The position in the identity's list is the component's address on the wire: the third networked
// component gets 2. It is searched for on each call, so it follows the list as it stands.
uint32_t NetworkBehaviour::ComponentIndex() const {
    const auto& all = Identity().Behaviours();
    auto it = std::find(all.begin(), all.end(), this);
    if (it == all.end()) throw std::logic_error("networked component not on its identity");
    return static_cast<uint32_t>(it - all.begin());
}

bool NetworkBehaviour::IsDirty() const {
    if (dirtyBits != 0) return true;
    return std::any_of(syncObjects.begin(), syncObjects.end(), [](const SyncObject* o) { return o->IsDirty(); });
}

void NetworkBehaviour::ClearDirty() {
    dirtyBits = 0;
    for (SyncObject* o : syncObjects) o->ClearChanges();
}

bool NetworkBehaviour::Serialize(NetworkWriter& writer, bool initialState) {
    bool wrote = false;
    for (const SyncObject* o : syncObjects) {
        if (initialState) {
            o->OnSerializeAll(writer);
            wrote = true;
        } else {
            // A list without changes still writes its delta, because the reading side reads one
            // for every list. It just does not count as something written.
            wrote = o->IsDirty() || wrote;
            o->OnSerializeDelta(writer);
        }
    }
    // OnSerialize stands on the left so that it runs even when a list has already written; the
    // other way round, || would skip the fields.
    return OnSerialize(writer, initialState) || wrote;
}

void NetworkBehaviour::Deserialize(NetworkReader& reader, bool initialState) {
    // A delta whose list changes break after some applied leaves this copy
    // diverged for good; one refused at its change count changed nothing.
    bool changedAList = false;
    for (SyncObject* o : syncObjects) {
        if (initialState) {
            o->OnDeserializeAll(reader);
            continue;
        }
        // A copy of the reader looks ahead at the change count, leaving the real one in place for
        // OnDeserializeDelta to read the same count again.
        NetworkReader peek = reader;
        uint64_t changes = 0;
        bool countFits = false;
        try {
            changes = peek.ReadPackedUInt64();
            // With 50 bytes left, a claimed count of 200 does not fit. A count that cannot be read
            // at all leaves this false and changes at 0.
            countFits = changes <= peek.Remaining();
        } catch (const NetworkReadError&) {}
        try {
            o->OnDeserializeDelta(reader);
        } catch (const NetworkReadError& error) {
            // The plain read error passes through only while nothing has been applied: no earlier
            // list had changes and this one's count did not fit. If the first list took 2 changes
            // and the second fails, even at its count, the error becomes SyncListBrokenError.
            if (!changedAList && !countFits) throw;
            throw SyncListBrokenError(std::string("list changes broke part-way: ") + error.what());
        }
        changedAList = changedAList || changes > 0;
    }
    OnDeserialize(reader, initialState);
}

bool NetworkBehaviour::OnSerialize(NetworkWriter&, bool) { return false; }

void NetworkBehaviour::OnDeserialize(NetworkReader&, bool) {}

NetworkIdentity* NetworkBehaviour::Resolve(uint32_t netId) const {
    // Id 0 stands for no object.
    if (netId == 0) return nullptr;
    NetworkIdentity& self = Identity();
    // The server's table comes first, so a host resolves ids among the server's objects and not
    // its client's.
    if (self.IsServer() && self.Server()) return self.Server()->FindSpawned(netId);
    if (self.Client()) return self.Client()->FindSpawned(netId);
    return nullptr;
}

bool NetworkBehaviour::OnRebuildObservers(std::vector<NetworkConnection*>&, bool) { return false; }

bool NetworkBehaviour::OnCheckObserver(NetworkConnection&, bool) { return true; }

void NetworkBehaviour::OnSetHostVisibility(bool) {}

void NetworkBehaviour::SendCommand(const RemoteCall& call, std::span<const uint8_t> arguments) {
    NetworkIdentity& self = Identity();
    NetworkClient* client = self.Client();
    if (!client || !client->IsConnected()) {
        Log::Error("Command " + call.callName + " called without a connection to a server.");
        return;
    }
    // Reached only with a live connection. Both refusals log and drop the call without throwing,
    // so the caller gets no sign of it.
    if (!self.IsOwned()) {
        Log::Warning("Command " + call.callName + " called on an object this client does not own.");
        return;
    }
    NetworkWriter& writer = MessageScratch();
    WriteCall<CommandMessage>(writer, *this, call, arguments);
    client->Connection()->SendBytes(writer.Data());
}

void NetworkBehaviour::SendRpc(const RemoteCall& call, std::span<const uint8_t> arguments) {
    NetworkIdentity& self = Identity();
    if (!self.IsServer()) {
        Log::Error("RPC " + call.callName + " called without an active server.");
        return;
    }
    // The message is built once and the same bytes go to each ready observer; the others are
    // skipped without a log line.
    NetworkWriter& writer = MessageScratch();
    WriteCall<RpcMessage>(writer, *this, call, arguments);
    for (NetworkConnection* connection : self.Observers()) {
        if (connection->isReady) connection->SendBytes(writer.Data());
    }
}

void NetworkBehaviour::SendTarget(const RemoteCall& call, NetworkConnection* connection,
                                  std::span<const uint8_t> arguments) {
    if (!Identity().IsServer()) {
        Log::Error("TargetRPC " + call.callName + " called without an active server.");
        return;
    }
    // Nothing goes to a connection before it is ready.
    if (!connection || !connection->isReady) return;
    NetworkWriter& writer = MessageScratch();
    // Uses the same message type as SendRpc, only addressed to one connection.
    WriteCall<RpcMessage>(writer, *this, call, arguments);
    connection->SendBytes(writer.Data());
}

}  // namespace engine::net
