#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A designer-authored integer that grows linearly with level.
struct LevelBasedInt {
    int32_t baseValue = 0;
    int32_t bonusPerLevel = 0;

    // baseValue + bonusPerLevel * (level - 1), wrapping like 32-bit hardware arithmetic.
    constexpr int32_t Get(int32_t level) const {
        uint32_t steps = static_cast<uint32_t>(level) - 1u;
        return static_cast<int32_t>(static_cast<uint32_t>(baseValue) + static_cast<uint32_t>(bonusPerLevel) * steps);
    }
};

// Authored as {"baseValue": .., "bonusPerLevel": ..}; a missing field keeps its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelBasedInt, baseValue, bonusPerLevel)
