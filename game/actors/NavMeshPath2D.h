#pragma once

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/nav/NavMeshPath.h"

// A path on the 2D plane: its corners from start to end, and its status.
struct NavMeshPath2D {
    std::vector<engine::Vector2> corners;
    engine::nav::NavMeshPathStatus status = engine::nav::NavMeshPathStatus::PathInvalid;
};
