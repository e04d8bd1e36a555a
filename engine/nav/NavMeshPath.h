#pragma once

#include <vector>

#include "engine/core/Vector3.h"

namespace engine::nav {

enum class NavMeshPathStatus : int {
    PathComplete = 0,
    PathPartial = 1,  // ends at the reachable point nearest to the target
    PathInvalid = 2,
};

// Corners from the start to the end of a path, both included.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine::nav
