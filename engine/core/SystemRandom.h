#pragma once

#include <cstdint>

#include "engine/core/Pcg32.h"

namespace engine {

// A generator off the shared sequence, seeded from the time when made (the
// "system" generator of the game's randomisation provider).
class SystemRandom {
public:
    SystemRandom();
    explicit SystemRandom(uint64_t seed) : rng_(seed) {}

    // Double in [0, 1) with 53 random bits.
    double NextDouble();
    // Integer in a..b-1; a when b <= a.
    int Next(int a, int b);

private:
    Pcg32 rng_;
};

}  // namespace engine
