/*
 * Gates a portal by level and reincarnation: the trigger looks for a player on the entering object
 * or its parents, tests both minimums on the server, and either sends him the refusal text or
 * hands him to OnPortal, which warps his agent.
 */
#include "game/actors/areas/Portal.h"

#include "engine/physics/Collider.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"

void Portal::DeclareFields(engine::FieldTable& fields) {
    fields.Field("requiredLevel", &Portal::requiredLevel);
    fields.Field("requiredReincarnation", &Portal::requiredReincarnation);
    // An unset destination is written as JSON null.
    fields.Custom<Portal>(
        "destination", [](Portal& self, const nlohmann::json& j) { self.destination = j.get<engine::Vector2>(); },
        [](const Portal& self) { return self.destination ? nlohmann::json(*self.destination) : nlohmann::json(); });
}

void Portal::OnPortal(Player& player) {
    if (destination && player.agent) player.agent->Warp(*destination);
}

void Portal::OnTriggerEnter2D(engine::physics::Collider2D& other) {
    Player* player = other.GetGameObject().GetComponentInParent<Player>();
    if (!player || !player->IsServer()) return;
    // Both values are minimums: a level equal to requiredLevel passes.
    if (player->level() < requiredLevel || player->Reincarnation < requiredReincarnation) {
        player->TargetShowTextState(refusedMessage);
        return;
    }
    OnPortal(*player);
}
