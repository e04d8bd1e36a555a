#include "game/content/WeightedRandomizer.h"

#include <array>
#include <bit>
#include <cstdint>

#include "game/content/EngineRandomizationProvider.h"

namespace {

// A float as a decimal of seven significant digits, value = mantissa * 10^-scale,
// the way the standard float-to-decimal conversion rounds it: scale at most
// 28, values too small for that scale become zero, magnitudes of 2^96 and
// beyond (and NaN, infinities) are out of range.
struct SevenDigitDecimal {
    int64_t mantissa = 0;  // signed, |mantissa| < 10^7
    int scale = 0;         // -22 .. 28
};

constexpr double powersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

SevenDigitDecimal ToDecimal(float input) {
    constexpr int maxScale = 28;
    int exponent = static_cast<int>((std::bit_cast<uint32_t>(input) >> 23) & 0xFFu) - 126;
    if (exponent < -94) return {};
    if (exponent > 96) throw std::overflow_error("Value was either too large or too small for a Decimal.");
    bool negative = input < 0.0f;
    double dbl = negative ? -static_cast<double>(input) : static_cast<double>(input);
    // The largest power of ten the value can have, from its binary exponent.
    int power = 6 - ((exponent * 19728) >> 16);
    if (power >= 0) {
        if (power > maxScale) power = maxScale;
        dbl *= powersOf10[power];
    } else if (power != -1 || dbl >= 1e7) {
        dbl /= powersOf10[-power];
    } else {
        power = 0;
    }
    if (dbl < 1e6 && power < maxScale) {
        dbl *= 10.0;
        ++power;
    }
    auto mantissa = static_cast<int64_t>(std::nearbyint(dbl));
    return {negative ? -mantissa : mantissa, power};
}

}  // namespace

namespace weighted_detail {

std::shared_ptr<IRandomizationProvider> DefaultProvider() { return EngineRandomizationProvider::Default(); }

bool SumsToExactlyOne(std::span<const float> weights) {
    // Every value is an integer count of 10^-28 below 10^57: accumulate the
    // counts exactly in base-10^9 limbs, carrying only at the end.
    constexpr int64_t limbBase = 1'000'000'000;
    constexpr size_t limbCount = 8;
    std::array<int64_t, limbCount> limbs{};
    for (float weight : weights) {
        SevenDigitDecimal decimal = ToDecimal(weight);
        if (decimal.mantissa == 0) continue;
        int shift = 28 - decimal.scale;  // decimal digits to append, 0 .. 50
        int64_t value = decimal.mantissa;
        size_t limb = static_cast<size_t>(shift / 9);
        for (int i = 0; i < shift % 9; ++i) value *= 10;  // |value| < 10^15
        limbs[limb] += value % limbBase;
        limbs[limb + 1] += value / limbBase;
    }
    for (size_t i = 0; i + 1 < limbCount; ++i) {
        int64_t carry = limbs[i] / limbBase;
        limbs[i] -= carry * limbBase;
        if (limbs[i] < 0) {
            limbs[i] += limbBase;
            --carry;
        }
        limbs[i + 1] += carry;
    }
    // 1 is 10^28 counts: 10 in limb 3 (10^27 .. 10^35), nothing elsewhere.
    for (size_t i = 0; i < limbCount; ++i)
        if (limbs[i] != (i == 3 ? 10 : 0)) return false;
    return true;
}

}  // namespace weighted_detail
