#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/SystemRandom.h"
#include "game/content/IRandomizationProvider.h"

// Draws from a private generator, off the engine's shared sequence.
class SystemRandomizationProvider : public IRandomizationProvider {
public:
    // Seeded from the clock.
    SystemRandomizationProvider() = default;
    explicit SystemRandomizationProvider(uint64_t seed) : rand(seed) {}

    // A new provider with a new generator on every call.
    static std::shared_ptr<SystemRandomizationProvider> Default();

    // Uniform in [0, 1).
    double NextRandomValue() override { return rand.NextDouble(); }

private:
    engine::SystemRandom rand;
};
