#pragma once

#include "engine/core/Component.h"

namespace engine {
class Template;
}

// A start position of the layer that belongs to one player class: a new
// character of that class starts at the first one registered. It registers
// itself with the scene's network manager at its start.
class NetworkStartPositionForClass : public engine::Component {
public:
    // The class template whose object name new characters of this place have.
    const engine::Template* playerPrefab = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;
};
