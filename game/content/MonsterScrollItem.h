#pragma once

#include <vector>

#include "game/content/UsableItem.h"

namespace engine {
class Template;
}

// Summons monsters around the player, outside safe zones.
class MonsterScrollItem : public UsableItem {
public:
    struct SpawnInfo {
        const engine::Template* monster = nullptr;
        int32_t amount = 0;
        float distanceMultiplier = 0;
    };

    std::vector<SpawnInfo> spawns;

    // In a safe zone nothing happens. Otherwise the base use, then for every
    // entry amount monsters of its template, each at the player's position
    // moved by a point of the unit disc times distanceMultiplier (x sideways,
    // y into depth), spawned for nobody; then the slot loses one.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;

    void Load(const nlohmann::json& json) override;
};
