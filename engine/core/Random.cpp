/*
 * Holds the generator behind the static Random calls: a PCG fallback and an optional installed
 * source that takes precedence. Seed drops the installed source and reseeds the fallback;
 * SetSource swaps the installed one and hands back the old, where null stands for the fallback.
 */
#include "engine/core/Random.h"

#include <chrono>

#include "engine/core/PcgRandom.h"

namespace engine {

namespace {

struct SharedRandom {
    // Seeded from the clock so unseeded runs differ, as the game expects.
    PcgRandom fallback{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::unique_ptr<RandomSource> installed;
};

SharedRandom& Shared() {
    static SharedRandom shared;
    return shared;
}

}  // namespace

RandomSource& Random::Source() {
    SharedRandom& s = Shared();
    return s.installed ? *s.installed : s.fallback;
}

void Random::Seed(uint64_t seed) {
    SharedRandom& s = Shared();
    s.installed.reset();
    s.fallback.Seed(seed);
}

std::unique_ptr<RandomSource> Random::SetSource(std::unique_ptr<RandomSource> source) {
    SharedRandom& s = Shared();
    std::unique_ptr<RandomSource> previous = std::move(s.installed);
    s.installed = std::move(source);
    return previous;
}

// current_ takes the raw pointer in the initialiser, before the body's move empties `source`.
ScopedRandomSource::ScopedRandomSource(std::unique_ptr<RandomSource> source) : current_(source.get()) {
    previous_ = Random::SetSource(std::move(source));
}

// Destroys whatever source is installed at this point, so nested scopes must end in reverse order.
ScopedRandomSource::~ScopedRandomSource() { Random::SetSource(std::move(previous_)); }

}  // namespace engine
