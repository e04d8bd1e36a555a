/*
 * Evaluates the curve in float and rounds it to an integer; a result outside int64 throws from
 * ToLong.
 */
#include "game/content/ExponentialLong.h"

#include <cmath>

#include "game/content/ExtensionMethods.h"

int64_t ExponentialLong::Get(int32_t level) const {
    // Level 1 gives exponent 0, hence the bare multiplier.
    int32_t steps = static_cast<int32_t>(static_cast<uint32_t>(level) - 1u);
    float p = std::pow(baseValue, static_cast<float>(steps));
    float x = static_cast<float>(multiplier) * p;
    return ExtensionMethods::ToLong(x);
}
