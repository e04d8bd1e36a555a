/*
 * Spends one use of the item on setting strength, dexterity and intelligence to zero, showing the
 * player a message and then taking the cost from the slot.
 */
#include "game/content/ResetStatItem.h"

#include <nlohmann/json.hpp>

#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"

void ResetStatItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    const ItemSlot& slot = player.inventory[static_cast<size_t>(inventoryIndex)];
    // Returning here leaves attributes and stack untouched; a decreaseAmount of 0 skips the stock
    // check.
    if (decreaseAmount != 0 && slot.amount < decreaseAmount) return;
    player.SetStrength(0);
    player.SetDexterity(0);
    player.SetIntelligence(0);
    player.TargetShowTextState(resetMessage);
    DecreaseSlot(player, inventoryIndex, decreaseAmount);
}

void ResetStatItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    AssetJson::Read(json, "resetMessage", resetMessage);
    AssetJson::Read(json, "decreaseAmount", decreaseAmount);
}
