#pragma once

#include <cstdint>

// Deterministic numbers in [0, 1) so that benchmark runs compare.
class BenchLcg {
public:
    explicit BenchLcg(uint64_t seed) : state(seed) {}
    float Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return float(state >> 40) / float(1 << 24);
    }

private:
    uint64_t state;
};
