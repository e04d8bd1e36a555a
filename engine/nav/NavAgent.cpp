#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/nav/NavCrowd.h"
#include "engine/core/Log.h"

namespace engine::nav {

namespace {
std::string Text(const Vector3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace

void NavAgentParams::Clamp() {
    const NavAgentParams defaults;
    for (auto [value, fallback] :
         {std::pair{&speed, defaults.speed}, {&angularSpeed, defaults.angularSpeed},
          {&acceleration, defaults.acceleration}, {&stoppingDistance, defaults.stoppingDistance},
          {&radius, defaults.radius}}) {
        if (!std::isfinite(*value)) *value = fallback;
    }
    speed = std::max(0.0f, speed);
    acceleration = std::max(0.0f, acceleration);
    stoppingDistance = std::max(0.0f, stoppingDistance);
    radius = std::max(0.01f, radius);
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
}

NavAgent::NavAgent(NavCrowd& crowd, const NavAgentParams& initial) : crowd(crowd), params(initial) {
    corridor.init(NavMesh::kMaxPathPolys);
    params.Clamp();
}

bool NavAgent::SetDestination(const Vector3& target) {
    if (!IsOnNavMesh()) {
        Log::Warning("navigation: SetDestination needs an agent placed on the mesh, agent at " +
                Text(position));
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!crowd.mesh.Snap(target, crowd.filter, ref, snapped)) {
        Log::Warning("navigation: destination " + Text(target) + " is not near the mesh");
        ClearPath();
        status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    destination = snapped;
    targetRef = ref;
    searchFailures = 0;
    RequestPath();
    return true;
}

void NavAgent::SetVelocity(const Vector3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.z)) {
        Log::Warning("navigation: velocity " + Text(value) + " is not finite; ignored");
        return;
    }
    velocity = {value.x, 0.0f, value.z};
    velocitySet = true;
}

void NavAgent::RequestPath() {
    pending = true;
    crowd.queue.Push(*this);
}

void NavAgent::ClearPath() {
    crowd.queue.Remove(*this);
    hasPath = false;
    pending = false;
    stale = false;
    endInView = false;
    distanceToEnd = 0.0f;
    corridor.reset(posRef, &position.x);
}

void NavAgent::ResetPath() { ClearPath(); }

float NavAgent::RemainingDistance() const {
    if (!hasPath) return 0.0f;
    const NavMeshPath path = Path();
    float sum = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i)
        sum += (path.corners[i] - path.corners[i - 1]).Magnitude();
    return sum;
}

NavMeshPath NavAgent::Path() const {
    NavMeshPath path;
    path.status = status;
    if (!hasPath) return path;
    const float* target = corridor.getTarget();
    crowd.mesh.StraightPath(position, {target[0], target[1], target[2]}, corridor.getPath(),
                            corridor.getPathCount(), path.corners);
    return path;
}

bool NavAgent::Warp(const Vector3& target) {
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!crowd.mesh.Snap(target, crowd.filter, ref, snapped)) {
        Log::Warning("navigation: Warp to " + Text(target) + " failed, the point is not near the mesh");
        return false;
    }
    posRef = ref;
    position = snapped;
    ClearPath();
    destination = position;
    velocity = desiredVelocity = {};
    velocitySet = false;
    boundary.reset();
    return true;
}

bool NavAgent::PlaceAt(const Vector3& target) {
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!crowd.mesh.Snap(target, crowd.filter, ref, snapped)) return false;
    const bool walking = hasPath || pending;
    posRef = ref;
    position = snapped;
    ClearPath();
    boundary.reset();
    if (walking) RequestPath();
    return true;
}

bool NavAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    if (!IsOnNavMesh()) {
        path.corners.clear();
        path.status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    return crowd.mesh.CalculatePath(position, target, kAllAreas, path);
}

}  // namespace engine::nav
