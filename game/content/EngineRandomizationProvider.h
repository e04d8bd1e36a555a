#pragma once

#include <memory>

#include "game/content/IRandomizationProvider.h"

// Draws from the engine's shared generator: a float from 0 to 1, both ends possible.
class EngineRandomizationProvider : public IRandomizationProvider {
public:
    // A new provider on every call.
    static std::shared_ptr<EngineRandomizationProvider> Default();

    double NextRandomValue() override;
};
