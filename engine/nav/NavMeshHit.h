#pragma once

#include "engine/core/Vector3.h"

namespace engine::nav {

// Area mask selecting every area.
constexpr int kAllAreas = -1;

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0;  // area bit of the polygon at `position`
    bool hit = false;
};

}  // namespace engine::nav
