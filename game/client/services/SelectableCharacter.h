#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// Marks a lobby preview with its slot in the character list; the selection
// screen makes a tapped preview's index the selection.
class SelectableCharacter : public engine::Component {
public:
    int32_t index = -1;
};
