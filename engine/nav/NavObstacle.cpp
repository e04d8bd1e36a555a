/*
 * A new pose is merely recorded here; carving waits for the world.
 */
#include "engine/nav/NavObstacle.h"

namespace engine::nav {

void NavObstacle::SetBox(const Vector3& newCenter, const Vector3& newSize, float yawDegrees) {
    center = newCenter;
    size = newSize;
    yaw = yawDegrees;
}

}  // namespace engine::nav
