#pragma once

#include <cstdint>

#include "engine/core/Pcg32.h"
#include "engine/core/RandomSource.h"

namespace engine {

// The real generator: PCG32 with our own distributions, so a seed gives the same
// sequence everywhere.
//   Value()            k / 2^24, k uniform in 0..2^24 (one draw)
//   RangeInt(a, b)     a + uniform 0..b-a-1 (one draw; none when b <= a)
//   RangeFloat(a, b)   lerp(a, b, Value()) (one draw)
//   InsideUnitCircle   radius sqrt(Value()), angle 2*pi*Value() (two draws)
//   OnUnitCircle       angle 2*pi*Value() (one draw)
class PcgRandom final : public RandomSource {
public:
    explicit PcgRandom(uint64_t seed = 0) : rng_(seed) {}
    void Seed(uint64_t seed) { rng_.Seed(seed); }

    // The mappings behind Value() and RangeFloat(), for k in 0..2^24 and t in [0, 1].
    static float ValueOf(uint32_t k);
    // Exactly a at t = 0 and b at t = 1; the rounding of the two products can
    // step one unit past the ends (or off a when a == b), so the result is
    // kept between them.
    static float Lerp(float a, float b, float t) {
        float v = a * (1.0f - t) + b * t;
        float lo = a < b ? a : b;
        float hi = a < b ? b : a;
        return v < lo ? lo : (v > hi ? hi : v);
    }
    static constexpr uint32_t kValueSteps = 1u << 24;  // exactly representable in float

    float Value() override;
    int RangeInt(int a, int b) override;
    float RangeFloat(float a, float b) override;
    Vector2 InsideUnitCircle() override;
    Vector2 OnUnitCircle() override;

private:
    Pcg32 rng_;
};

}  // namespace engine
