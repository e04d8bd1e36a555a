#pragma once

#include <cstdint>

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

    // Replaces the usable item's own step (no cooldown buff): spends the
    // units, then moves the player. A slot with too few units does nothing.
    void Use(Player& player, int32_t inventoryIndex) const override;
    std::string ToolTip(const ItemSlot& slotInfo) const override;
    void Load(const nlohmann::json& json) override;
};
