#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/net/NetworkIdentity.h"

namespace engine::net {

class NetworkBehaviour;

// A synchronised reference to a networked object. The server keeps the object
// with its id; a client receives the bare id and looks the object up when the
// field is read, so a target spawned later still resolves.
class NetworkReference {
public:
    uint32_t NetId() const { return netId; }
    // Stores the object (nullptr clears). Returns whether it changed, compared
    // by object, so the caller marks its dirty bit only then.
    bool Set(NetworkIdentity* target);
    // Stores a received id; the object is looked up when read.
    void SetNetId(uint32_t id);
    // The referenced object on owner's side, or nullptr.
    NetworkIdentity* Get(const NetworkBehaviour& owner) const;

    void Write(NetworkWriter& writer) const { writer.WriteNetId(netId); }
    void Read(NetworkReader& reader) { SetNetId(reader.ReadNetId()); }

private:
    uint32_t netId = 0;
    mutable Handle<NetworkIdentity> object;
};

}  // namespace engine::net
