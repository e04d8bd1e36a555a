#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A designer-authored float that grows linearly with level.
struct LevelBasedFloat {
    float baseValue = 0.0f;
    float bonusPerLevel = 0.0f;

    // Single precision throughout; the product is rounded before the addition
    // (the build forbids contraction into a fused multiply-add).
    float Get(int32_t level) const {
        // level - 1 wraps like the integer arithmetic of the other value types.
        int32_t steps = static_cast<int32_t>(static_cast<uint32_t>(level) - 1u);
        float product = bonusPerLevel * static_cast<float>(steps);
        return baseValue + product;
    }
};

// Authored as {"baseValue": .., "bonusPerLevel": ..}; a missing field keeps its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelBasedFloat, baseValue, bonusPerLevel)
