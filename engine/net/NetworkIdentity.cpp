/*
 * Keeps a networked object's observer lookup and component list, and ties its removal and
 * destruction to the server and client that hold it.
 */
#include "engine/net/NetworkIdentity.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"

namespace engine::net {

void NetworkIdentity::DeclareFields(FieldTable& fields) {
    fields.Field("forceHidden", &NetworkIdentity::forceHidden);
    fields.Field("forceSync", &NetworkIdentity::forceSync);
}

void NetworkIdentity::Register(ComponentRegistry& registry) { registry.Register<NetworkIdentity>("NetworkIdentity"); }

bool NetworkIdentity::IsObservedBy(const NetworkConnection& connection) const {
    return std::find(observers.begin(), observers.end(), &connection) != observers.end();
}

// Collected on the first call and returned from the cache while the flag stays set, so the
// reference points at a member and not at a copy.
const std::vector<NetworkBehaviour*>& NetworkIdentity::Behaviours() {
    if (!behavioursCollected) {
        behaviours = GetGameObject().GetComponents<NetworkBehaviour>();
        behavioursCollected = true;
    }
    return behaviours;
}

void NetworkIdentity::CheckRemove() const {
    if (IsSpawned()) {
        throw std::logic_error("cannot remove the NetworkIdentity of the spawned object " + Name());
    }
}

void NetworkIdentity::OnDestroy() {
    // Destroyed through the scene rather than unspawned: the sides forget it.
    if (server) server->OnIdentityDestroyed(*this);
    // Tested separately from the server, not as an else: on a host one object can belong to both
    // sides, and each must forget it.
    if (client) client->OnIdentityDestroyed(*this);
}

}  // namespace engine::net
