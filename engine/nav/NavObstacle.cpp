#include "engine/nav/NavObstacle.h"

namespace engine::nav {

void NavObstacle::SetBox(const Vec3& newCenter, const Vec3& newSize, float yawDegrees) {
    center = newCenter;
    size = newSize;
    yaw = yawDegrees;
}

}  // namespace engine::nav
