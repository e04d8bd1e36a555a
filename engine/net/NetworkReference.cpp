/*
 * Pairs a network id with a cached object handle: storing a new id drops the handle, and Get asks
 * the owner again when the cached object is gone or carries another id.
 */
#include "engine/net/NetworkReference.h"

#include "engine/net/NetworkBehaviour.h"

namespace engine::net {

bool NetworkReference::Set(NetworkIdentity* target) {
    uint32_t id = target ? target->NetId() : 0;
    if (object.Get() == target && netId == id) return false;
    object = Handle<NetworkIdentity>(target);
    netId = id;
    return true;
}

void NetworkReference::SetNetId(uint32_t id) {
    if (id == netId) return;
    netId = id;
    object.Reset();
}

NetworkIdentity* NetworkReference::Get(const NetworkBehaviour& owner) const {
    if (netId == 0) return nullptr;
    NetworkIdentity* cached = object.Get();
    // The id is compared too, because Unspawn sets a living object's id to 0.
    if (cached && cached->NetId() == netId) return cached;
    NetworkIdentity* found = owner.Resolve(netId);
    object = Handle<NetworkIdentity>(found);
    return found;
}

}  // namespace engine::net
