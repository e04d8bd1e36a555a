/*
 * Decides whether a creature-holding item may be used, delays the next risky action after a use,
 * and reads the item's own fields from JSON. Load fills summonPrefab, on which both the health
 * lookup and the use check depend. Use stores a time that CanUse later compares with the network
 * clock, so one use blocks the next.
 */
#include "game/content/SummonableItem.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/actors/base/PlayerBase.h"
#include "game/actors/base/SummonableBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/NetworkClock.h"
#include "game/content/TemplatePreview.h"

int32_t SummonableItem::SummonHealthMax() const {
    if (!summonPrefab) return 0;
    const auto* creature = TemplatePreview::Of(*summonPrefab).GetComponent<SummonableBase>();
    return creature ? creature->healthMax() : 0;
}

bool SummonableItem::CanUse(PlayerBase& player, int32_t inventoryIndex) const {
    if (!UsableItem::CanUse(player, inventoryIndex)) return false;
    if (player.state() != "IDLE" && player.state() != "MOVING") return false;
    // Strictly less, so a risky time that is exactly now no longer blocks: with 21.0 stored, a
    // clock of 21.0 passes.
    if (NetworkClock::Time() < player.nextRiskyActionTime()) return false;
    if (!summonPrefab) return false;
    const Item& item = player.inventory[static_cast<size_t>(inventoryIndex)].item;
    return item.summonedHealth >= 1 && player.level() >= item.summonedLevel;
}

void SummonableItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    UsableItem::Use(player, inventoryIndex);
    player.SetNextRiskyActionTime(NetworkClock::Time() + 1.0);
}

void SummonableItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    summonPrefab = ContentLoader::Reference<engine::Template>(json, "summonPrefab");
    AssetJson::Read(json, "revivePrice", revivePrice);
    AssetJson::Read(json, "removeItemIfDied", removeItemIfDied);
}
