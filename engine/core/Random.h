#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/RandomSource.h"

namespace engine {

// The shared generator (main thread only). Game code draws through these calls;
// tests seed it or install a scripted double for the duration of a scope:
//
//   engine::Random::Seed(42);
//   int level = engine::Random::Range(1, 10);           // 1..9
//   engine::ScopedRandomSource use(std::make_unique<engine::testing::ScriptedRandom>(...));
class Random {
public:
    static float Value() { return Source().Value(); }
    static int Range(int a, int b) { return Source().RangeInt(a, b); }
    static float Range(float a, float b) { return Source().RangeFloat(a, b); }
    static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
    static Vector2 OnUnitCircle() { return Source().OnUnitCircle(); }

    // Reinstalls the default PCG generator with this seed.
    static void Seed(uint64_t seed);
    // The installed source (the default PCG generator unless replaced).
    static RandomSource& Source();
    // Installs a source and returns the previous one (nullptr = the default).
    static std::unique_ptr<RandomSource> SetSource(std::unique_ptr<RandomSource> source);
};

// Installs a source for a scope and restores the previous one afterwards.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::unique_ptr<RandomSource> source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
    RandomSource& Get() const { return *current_; }

private:
    RandomSource* current_;
    std::unique_ptr<RandomSource> previous_;
};

}  // namespace engine
