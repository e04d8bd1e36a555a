#pragma once

#include <nlohmann/json_fwd.hpp>

class ScriptableItem;

// One entry of a monster's fixed drop table: the item and the chance that a
// death leaves one of it.
struct ItemDropChance {
    const ScriptableItem* item = nullptr;
    float probability = 0;

    // Authored as {"item": resource path or null, "probability": p}; absent fields keep their defaults.
    static ItemDropChance FromJson(const nlohmann::json& json);
};
