#include "engine/net/NetworkIdentity.h"

#include "engine/core/GameObject.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"

namespace engine::net {

void NetworkIdentity::DeclareFields(FieldTable& fields) {
    fields.Field("forceHidden", &NetworkIdentity::forceHidden);
    fields.Field("forceSync", &NetworkIdentity::forceSync);
}

void NetworkIdentity::Register(ComponentRegistry& registry) {
    registry.Register<NetworkIdentity>("NetworkIdentity");
}

bool NetworkIdentity::IsObservedBy(const NetworkConnection& connection) const {
    auto it = observers.find(connection.connectionId);
    return it != observers.end() && it->second == &connection;
}

const std::vector<NetworkBehaviour*>& NetworkIdentity::Behaviours() {
    if (!behavioursCollected) {
        behaviours = GetGameObject().GetComponents<NetworkBehaviour>();
        behavioursCollected = true;
    }
    return behaviours;
}

void NetworkIdentity::OnDestroy() {
    // Destroyed through the scene rather than unspawned: the sides forget it.
    if (server) server->OnIdentityDestroyed(*this);
    if (client) client->OnIdentityDestroyed(*this);
}

}  // namespace engine::net
