#include "game/actors/areas/Teleporter.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkServer.h"
#include "engine/physics/Collider.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/VOK_Tools.h"

void Teleporter::OnTriggerEnter2D(engine::physics::Collider2D& other) {
    if (!engine::net::NetworkServer::AnyActive()) return;
    engine::GameObject& entering = other.GetGameObject();
    // Only the server's own actors: a client's mirror in the same process moves nobody.
    if (auto* identity = entering.GetComponentInParent<engine::net::NetworkIdentity>();
        identity && !identity->IsServer())
        return;
    engine::GameObject* destination = teleportTo.Get();
    if (!destination) {
        engine::Log::Warning(missingTargetWarning, GetGameObject().Name());
        return;
    }
    Player* player = VOK_Tools::FindOnlinePlayerByName(GetScene(), entering.Name());
    // The name alone would let a monster or pet bearing a character's name move that character.
    if (!player || &player->GetGameObject() != &entering || !player->agent) return;
    engine::Vector3 at = destination->GetTransform().Position();
    player->agent->Warp({at.x, at.y});
}
