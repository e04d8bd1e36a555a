#pragma once

#include "game/content/UsableItem.h"

namespace engine {
class Template;
}

// An item that holds a creature (the template's Summonable) while it is not
// out; the slot's Item keeps the creature's health, level and experience.
class SummonableItem : public UsableItem {
public:
    const engine::Template* summonPrefab = nullptr;
    int64_t revivePrice = 10;
    bool removeItemIfDied = false;

    // The health a fresh creature of summonPrefab starts with: the healthMax
    // of the template's Summonable as authored; 0 without one.
    int32_t SummonHealthMax() const;

    // Besides the base check: the player is idle or moving, past its risky-
    // action time, and the slot's creature is alive and not above the player's level.
    bool CanUse(PlayerBase& player, int32_t inventoryIndex) const override;
    // The base use, then no risky action for a second.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;

    void Load(const nlohmann::json& json) override;
};
