#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// The kinds of draw the shared generator offers. The game's draw order matters,
// so every draw goes through exactly one of these calls.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Float in [0, 1], both ends possible.
    virtual float Value() = 0;
    // Integer in a..b-1; a when b <= a.
    virtual int RangeInt(int a, int b) = 0;
    // Float between a and b, both ends possible.
    virtual float RangeFloat(float a, float b) = 0;
    // Uniform in the unit disc.
    virtual Vector2 InsideUnitCircle() = 0;
    // On the unit circle (length 1, never zero).
    virtual Vector2 OnUnitCircle() = 0;
};

}  // namespace engine
