#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/net/SyncObject.h"

namespace engine::net {

class NetworkConnection;

// Base of networked components. State layout written by Serialize:
//   the synchronised lists in registration order (whole initially, their
//   changes otherwise), then OnSerialize, where each class level writes its
//   fields (initially all in bit order; in a delta the whole dirty mask as a
//   packed u64, then its dirty fields in bit order).
// One 64-bit dirty mask per component, shared by all its class levels.
class NetworkBehaviour : public Component {
public:
    // Least time between two deltas of this component, seconds (authored).
    float syncInterval = 0.1f;

    // The authored fields of the networking base; subclasses declare theirs after.
    static void DeclareFields(FieldTable& fields);

    NetworkIdentity& Identity() const;
    uint32_t NetId() const { return Identity().NetId(); }
    bool IsServer() const { return Identity().IsServer(); }
    bool IsClient() const { return Identity().IsClient(); }
    bool IsLocalPlayer() const { return Identity().IsLocalPlayer(); }
    bool IsOwned() const { return Identity().IsOwned(); }
    NetworkConnection* ConnectionToClient() const { return Identity().ConnectionToClient(); }
    // Index among the object's networked components.
    uint32_t ComponentIndex() const;

    // --- Dirty mask
    void SetDirtyBit(uint64_t bits) { dirtyBits |= bits; }
    bool IsDirtyBit(uint64_t bits) const { return (dirtyBits & bits) != 0; }
    void ClearDirtyBit(uint64_t bits) { dirtyBits &= ~bits; }
    void ClearAllDirtyBits() { dirtyBits = 0; }
    uint64_t DirtyBits() const { return dirtyBits; }
    void SetDirtyBitsRaw(uint64_t bits) { dirtyBits = bits; }
    void WriteDirtyBits(NetworkWriter& writer) const { writer.WritePackedUInt64(dirtyBits); }
    static uint64_t ReadDirtyBits(NetworkReader& reader) { return reader.ReadPackedUInt64(); }
    // A dirty bit is set or a list has unsent changes.
    bool IsDirty() const;
    // Clears the mask and the lists' queued changes (after sending).
    void ClearDirty();

    // --- State entry points. Returns whether anything (a field or a list
    // change) was written.
    bool Serialize(NetworkWriter& writer, bool initialState);
    void Deserialize(NetworkReader& reader, bool initialState);

    // The spawned object of this side with that id, or none.
    NetworkIdentity* Resolve(uint32_t netId) const;

    // --- Interest management hooks (a proximity checker implements them).
    // Fill observers (empty on entry; order and repeats do not matter) and
    // return true to decide who observes; false leaves it to the layer (every
    // ready connection). The vector is reused: fill it, keep no reference.
    virtual bool OnRebuildObservers(std::vector<NetworkConnection*>& observers, bool initial);
    // Asked when a connection becomes ready whether it observes this object.
    virtual bool OnCheckObserver(NetworkConnection& connection, bool firstSpawnForConnection);
    // On a host, the host's own client started or stopped seeing the object
    // (false also at a spawn it does not see).
    virtual void OnSetHostVisibility(bool visible);

    // --- Life cycle of the network side
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    virtual void OnStartLocalPlayer() {}

protected:
    // A spawned object's networked components are fixed: observers address
    // them by index, and the identity keeps them in a table.
    void CheckAttach(const GameObject& object) const override;
    void CheckRemove() const override;

    // Fields of the class levels; see the layout above. The default writes nothing.
    virtual bool OnSerialize(NetworkWriter& writer, bool initialState);
    virtual void OnDeserialize(NetworkReader& reader, bool initialState);

    // Lists are registered in the constructor, in their wire order.
    void RegisterSyncObject(SyncObject& object) { syncObjects.push_back(&object); }
    const std::vector<SyncObject*>& SyncObjects() const { return syncObjects; }

    // Stores value and marks bits only when it differs from field.
    template <class T>
    bool SetSyncVar(T& field, const T& value, uint64_t bits) {
        if (field == value) return false;
        field = value;
        SetDirtyBit(bits);
        return true;
    }
    // The same, then onChange(old, new) when the value changed.
    template <class T, class Hook>
    bool SetSyncVar(T& field, const T& value, uint64_t bits, Hook&& onChange) {
        if (field == value) return false;
        T old = field;
        field = value;
        SetDirtyBit(bits);
        onChange(old, field);
        return true;
    }

public:
    // --- Remote calls (Method registered with RemoteCallRegistry::Register).
    // A command goes to the server from the client's own object; on an object
    // that is itself the server's (the host's player) it runs at once instead.
    template <auto Method, class... Args>
    void Command(const Args&... args) {
        const RemoteCall& call = RemoteCallRegistry::Of<Method>();
        if (IsServer()) {
            using C = typename detail::MethodTraits<decltype(Method)>::Class;
            (static_cast<C*>(this)->*Method)(args...);
            return;
        }
        NetworkWriter& writer = ArgumentScratch();
        RemoteCallRegistry::WriteArguments<Method>(writer, args...);
        SendCommand(call, writer.Data());
    }
    // To every ready observer, the host's own client included.
    template <auto Method, class... Args>
    void Rpc(const Args&... args) {
        const RemoteCall& call = RemoteCallRegistry::Of<Method>();
        NetworkWriter& writer = ArgumentScratch();
        RemoteCallRegistry::WriteArguments<Method>(writer, args...);
        SendRpc(call, writer.Data());
    }
    // To the owner's connection; nothing when the object has no owner or the
    // connection is not ready.
    template <auto Method, class... Args>
    void Target(const Args&... args) {
        TargetTo<Method>(ConnectionToClient(), args...);
    }
    // To the given connection (which need not be the owner).
    template <auto Method, class... Args>
    void TargetTo(NetworkConnection* connection, const Args&... args) {
        const RemoteCall& call = RemoteCallRegistry::Of<Method>();
        NetworkWriter& writer = ArgumentScratch();
        RemoteCallRegistry::WriteArguments<Method>(writer, args...);
        SendTarget(call, connection, writer.Data());
    }

private:
    friend class NetworkServer;
    friend class NetworkClient;

    // The arguments of the call being sent (reset on each use): they are
    // copied into the message before anything else is written.
    static NetworkWriter& ArgumentScratch();
    void SendCommand(const RemoteCall& call, std::span<const uint8_t> arguments);
    void SendRpc(const RemoteCall& call, std::span<const uint8_t> arguments);
    void SendTarget(const RemoteCall& call, NetworkConnection* connection, std::span<const uint8_t> arguments);

    uint64_t dirtyBits = 0;
    double lastSyncTime = -1e300;
    std::vector<SyncObject*> syncObjects;
    mutable NetworkIdentity* identity = nullptr;
};

}  // namespace engine::net
