/*
 * Widens the engine's single-precision draw to double; Default() hands its caller shared ownership
 * of the provider.
 */
#include "game/content/EngineRandomizationProvider.h"

#include "engine/core/Random.h"

std::shared_ptr<EngineRandomizationProvider> EngineRandomizationProvider::Default() {
    return std::make_shared<EngineRandomizationProvider>();
}

double EngineRandomizationProvider::NextRandomValue() { return static_cast<double>(engine::Random::Range(0.0f, 1.0f)); }
