#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

class ScriptableItem;

// An item definition with an amount: a recipe ingredient.
struct ScriptableItemAndAmount {
    const ScriptableItem* item = nullptr;
    int32_t amount = 0;

    // Authored as {"item": resource path or null, "amount": n}; absent fields keep their defaults.
    static ScriptableItemAndAmount FromJson(const nlohmann::json& json);
};
