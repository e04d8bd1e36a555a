/*
 * Maps PCG32 output to floats, integers and points; changing how many draws a call makes would
 * shift everything that follows from the same seed.
 */
#include "engine/core/PcgRandom.h"

#include <cmath>
#include <numbers>

namespace engine {

float PcgRandom::ValueOf(uint32_t k) { return static_cast<float>(k) / static_cast<float>(kValueSteps); }

// The extra step makes both ends reachable: k = 2^24 gives exactly 1.
float PcgRandom::Value() { return ValueOf(rng_.Below(kValueSteps + 1)); }

int PcgRandom::RangeInt(int a, int b) {
    if (b <= a) return a;
    // Widened because b - a can overflow int; the largest span, 2^32 - 1, still fits in uint32_t.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + rng_.Below(span));
}

float PcgRandom::RangeFloat(float a, float b) { return Lerp(a, b, Value()); }

Vector2 PcgRandom::InsideUnitCircle() {
    // Area grows with the square of the radius, so without the root points would crowd the centre.
    float r = std::sqrt(Value());
    double angle = 2.0 * std::numbers::pi * static_cast<double>(Value());
    return {r * static_cast<float>(std::cos(angle)), r * static_cast<float>(std::sin(angle))};
}

Vector2 PcgRandom::OnUnitCircle() {
    double angle = 2.0 * std::numbers::pi * static_cast<double>(Value());
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

}  // namespace engine
