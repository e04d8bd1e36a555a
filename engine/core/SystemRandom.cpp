/*
 * Draws doubles and ranged integers from a private generator that the default constructor seeds
 * with the clock's current tick count.
 */
#include "engine/core/SystemRandom.h"

#include <chrono>

namespace engine {

SystemRandom::SystemRandom()
    : rng_(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

double SystemRandom::NextDouble() {
    uint64_t high = rng_.Next() >> 5;                                     // 27 bits
    uint64_t low = rng_.Next() >> 6;                                      // 26 bits
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;  // 2^53
}

int SystemRandom::Next(int a, int b) {
    if (b <= a) return a;
    // Subtracted in 64 bits because the span can exceed int: -2000000000 to 2000000000 gives
    // 4000000000, which still fits uint32_t.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + rng_.Below(span));
}

}  // namespace engine
