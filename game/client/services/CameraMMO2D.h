#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

// The main camera's follow component; it follows target from the moment it is set.
class CameraMMO2D : public engine::Component {
public:
    engine::Transform* target = nullptr;
};
