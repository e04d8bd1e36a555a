#pragma once

#include "engine/core/Vector2.h"

// The result of a mesh query on the 2D plane.
struct NavMeshHit2D {
    engine::Vector2 position;
    engine::Vector2 normal;
    float distance = 0.0f;
    int mask = 0;
    bool hit = false;
};
