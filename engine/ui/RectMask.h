#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Clips the drawing and the pointer hits of the object's descendants to its
// rectangle (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace engine::ui
