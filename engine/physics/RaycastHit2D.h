#pragma once

#include "engine/core/Vector2.h"

namespace engine::physics {

class Collider2D;

// What a ray met: none when `collider` is null.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{};
    Vector2 normal{};
    float distance = 0.0f;  // from the ray's origin
    float fraction = 0.0f;  // of the ray's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine::physics
