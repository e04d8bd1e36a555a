#pragma once

#include <cstdint>

namespace engine {

// PCG32 (XSH-RR, 64-bit state): small, fast and identical on every platform.
class Pcg32 {
public:
    static constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = kDefaultStream) { Seed(seed, stream); }

    void Seed(uint64_t seed, uint64_t stream = kDefaultStream) {
        state_ = 0;
        inc_ = (stream << 1u) | 1u;
        Next();
        state_ += seed;
        Next();
    }

    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }

    // Uniform in [0, bound) without modulo bias; bound 0 means the full 32-bit range.
    uint32_t Below(uint32_t bound) {
        if (bound == 0) return Next();
        uint32_t threshold = (0u - bound) % bound;
        for (;;) {
            uint32_t r = Next();
            if (r >= threshold) return r % bound;
        }
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
