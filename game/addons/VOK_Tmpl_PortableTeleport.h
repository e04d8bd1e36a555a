#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"

#include "game/addons/VOK_TeleportationTarget.h"
#include "game/content/UsableItem.h"

// A usable item that moves its user to a fixed destination or to the start
// position nearest to where the user stands.
class VOK_Tmpl_PortableTeleport : public UsableItem {
public:
    VOK_TeleportationTarget teleportationTarget;
    bool teleportToClosestSpawnpoint = false;
    // Units spent per use; 0 spends nothing.
    int32_t decreaseAmount = 1;

    // What the player is told when the target marker is not in its scene.
    static constexpr const char* noDestinationMessage = "이동할 곳을 찾을 수 없습니다.";

    // Replaces the usable item's own step (no cooldown buff): spends the
    // units, then moves the player. A slot with too few units does nothing;
    // a target marker missing from the scene spends nothing, logs an error
    // naming the marker and tells the player.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    std::string ToolTip(const ItemSlot& slotInfo) const override;
    void Load(const nlohmann::json& json) override;

private:
    // Where a use moves the player: none when the target marker is missing.
    std::optional<engine::Vector2> Destination(PlayerBase& player) const;
};
