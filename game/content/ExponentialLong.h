#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A designer-authored value that grows geometrically with level:
// multiplier * baseValue^(level - 1), in single precision.
struct ExponentialLong {
    int64_t multiplier = 0;
    float baseValue = 0.0f;

    int64_t Get(int32_t level) const;
};

// Authored as {"multiplier": .., "baseValue": ..}; a missing field keeps its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ExponentialLong, multiplier, baseValue)
