/*
 * Scales a multiplier geometrically: multiplier 100 and baseValue 1.5 give 150 at level 2.
 */
#include "game/content/ExponentialFloat.h"

#include <cmath>

float ExponentialFloat::Get(int32_t level) const {
    // Subtracting as unsigned makes INT32_MIN wrap instead of overflowing a signed integer.
    int32_t steps = static_cast<int32_t>(static_cast<uint32_t>(level) - 1u);
    return multiplier * std::pow(baseValue, static_cast<float>(steps));
}
