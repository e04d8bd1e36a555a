#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A designer-authored 64-bit integer that grows linearly with level
// (experience thresholds).
struct LevelBasedLong {
    int64_t baseValue = 0;
    int64_t bonusPerLevel = 0;

    // baseValue + bonusPerLevel * (level - 1) with level - 1 widened to 64 bits,
    // wrapping like 64-bit hardware arithmetic.
    constexpr int64_t Get(int32_t level) const {
        uint64_t steps = static_cast<uint64_t>(static_cast<int64_t>(level) - 1);
        return static_cast<int64_t>(static_cast<uint64_t>(baseValue) + static_cast<uint64_t>(bonusPerLevel) * steps);
    }
};

// Authored as {"baseValue": .., "bonusPerLevel": ..}; a missing field keeps its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelBasedLong, baseValue, bonusPerLevel)
