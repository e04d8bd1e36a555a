#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

// The minimap camera's position follower.
class CopyPosition : public engine::Component {
public:
    engine::Transform* target = nullptr;
};
