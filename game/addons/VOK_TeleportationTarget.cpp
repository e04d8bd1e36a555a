/*
 * Resolves a destination's marker name to a scene object and moves a player there.
 */
#include "game/addons/VOK_TeleportationTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/actors/Player.h"

engine::GameObject* VOK_TeleportationTarget::FindMarker(const engine::Scene& scene) const {
    if (!Valid()) return nullptr;
    return scene.Find(targetPosition);
}

// A null player, an unset name or a missing marker ends the call silently, with no warp.
void VOK_TeleportationTarget::OnTeleport(Player* player) const {
    if (!player || !Valid()) return;
    engine::GameObject* marker = FindMarker(player->GetGameObject().GetScene());
    if (!marker) return;
    player->VOK_Warp(marker->GetTransform().Position().XY());
}
