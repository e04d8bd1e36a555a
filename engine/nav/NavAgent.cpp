/*
 * Holds one agent's side of navigation: its destination, its path corridor and its place on the
 * mesh. A new destination is snapped to the mesh, then either the end of the present path slides
 * there or a search is queued with the crowd, which later delivers the result into the corridor.
 * The crowd does the steering and moving and writes the same fields, so position, polygon and
 * corridor have to change together. A polygon reference of 0 means the agent is off the mesh.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"

namespace engine::nav {

namespace {
std::string Text(const Vector3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace

void NavAgentParams::Clamp() {
    const NavAgentParams defaults;
    // The pairs hold pointers, so defaults are written into the fields themselves. This runs
    // before the limits below, since std::max(0.0f, NaN) would give 0 instead of the default and
    // infinity would pass.
    for (auto [value, fallback] : {std::pair{&speed, defaults.speed},
                                   {&angularSpeed, defaults.angularSpeed},
                                   {&acceleration, defaults.acceleration},
                                   {&stoppingDistance, defaults.stoppingDistance},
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
    // Detour's corridor holds one polygon fewer than it is made for: a full
    // search result must still fit.
    corridor.init(NavMesh::kMaxPathPolys + 1);
    params.Clamp();
}

bool NavAgent::SetDestination(const Vector3& target) {
    if (!IsOnNavMesh()) {
        Log::Warning("navigation: SetDestination needs an agent placed on the mesh, agent at " + Text(position));
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!crowd.mesh.Snap(target, crowd.filter, ref, snapped)) {
        Log::Warning("navigation: destination " + Text(target) + " is not near the mesh");
        // Drops the old path and any queued search too, so the agent does not go on towards its
        // former target.
        ClearPath();
        status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    // A chaser sets the same target frame after frame: nothing to search.
    if ((pending || hasPath) && !stale && ref == targetRef && snapped == destination) return true;
    destination = snapped;
    targetRef = ref;
    searchFailures = 0;
    // While a search is pending the old corridor is left alone; when the result arrives, Deliver
    // compares its target with the destination set here.
    if (!pending && FollowTarget()) return true;
    RequestPath();
    return true;
}

bool NavAgent::FollowTarget() {
    if (!hasPath || stale) return false;
    // Walked along the surface from the path's end, as far as a short search
    // around the two points reaches; only a walk that arrives extends the path.
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int count = 0;
    Vector3 reached;
    const dtPolyRef* path = corridor.getPath();
    const int length = corridor.getPathCount();
    const dtStatus moved =
        crowd.mesh.Query()->moveAlongSurface(path[length - 1], corridor.getTarget(), &destination.x, &crowd.filter,
                                             &reached.x, visited, &count, kMaxVisited);
    // Too many polygons visited, or a walk that ended on another polygon, means the target cannot
    // be reached by a short slide.
    if (dtStatusFailed(moved) || dtStatusDetail(moved, DT_BUFFER_TOO_SMALL) || count == 0 ||
        visited[count - 1] != targetRef)
        return false;
    const float dx = reached.x - destination.x, dz = reached.z - destination.z;
    // The limit is a squared distance, so the walk must end within 0.001 units of the destination.
    if (dx * dx + dz * dz > 1e-6f) return false;
    // Merged in the crowd's buffer: a chaser does this every frame.
    std::vector<dtPolyRef>& merged = crowd.mergeBuffer;
    merged.resize(size_t(NavMesh::kMaxPathPolys));
    std::copy(path, path + length, merged.begin());
    // Joins the walk to the path at a shared polygon: {10, 11, 12} with {12, 13} becomes {10, 11,
    // 12, 13}, and with {12, 11} it shrinks to {10, 11}. It edits the array in place, hence the
    // copy with room for the longest path.
    const int n = dtMergeCorridorEndMoved(merged.data(), length, NavMesh::kMaxPathPolys, visited, count);
    corridor.setCorridor(&destination.x, merged.data(), n);
    status = NavMeshPathStatus::PathComplete;
    remainingKnown = false;
    return true;
}

void NavAgent::SetVelocity(const Vector3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.z)) {
        Log::Warning("navigation: velocity " + Text(value) + " is not finite; ignored");
        return;
    }
    // Agents move in the x-z plane, so height is dropped; the flag lasts until the next Move
    // consumes it.
    velocity = {value.x, 0.0f, value.z};
    velocitySet = true;
}

void NavAgent::RequestPath() {
    pending = true;
    crowd.queue.Push(*this);
}

// Restarts the corridor from posRef and position, so callers that relocate the agent set those two
// first. Status, destination and velocity are left as they were.
void NavAgent::ClearPath() {
    crowd.queue.Remove(*this);
    hasPath = false;
    pending = false;
    stale = false;
    endInView = false;
    distanceToEnd = 0.0f;
    remainingKnown = false;
    corridor.reset(posRef, &position.x);
}

void NavAgent::ResetPath() { ClearPath(); }

float NavAgent::RemainingDistance() const {
    if (!hasPath) return 0.0f;
    // Steer, Move, Deliver and FollowTarget reset this flag when the path or position may have
    // changed, so repeated calls in between cost nothing.
    if (remainingKnown) return remaining;
    const NavMeshPath path = Path();
    float sum = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i) sum += (path.corners[i] - path.corners[i - 1]).Magnitude();
    remaining = sum;
    remainingKnown = true;
    return sum;
}

NavMeshPath NavAgent::Path() const {
    NavMeshPath path;
    path.status = status;
    if (!hasPath) return path;
    const float* target = corridor.getTarget();
    crowd.mesh.StraightPath(position, {target[0], target[1], target[2]}, corridor.getPath(), corridor.getPathCount(),
                            path.corners);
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
    // The old target is forgotten, unlike in PlaceAt, which keeps it and searches again.
    destination = position;
    velocity = desiredVelocity = {};
    velocitySet = false;
    // The cached walls belong to the old place.
    boundary.reset();
    return true;
}

bool NavAgent::PlaceAt(const Vector3& target) {
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!crowd.mesh.Snap(target, crowd.filter, ref, snapped)) return false;
    // Read before ClearPath, which resets both flags.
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

bool NavAgent::SightChecked(const float* corners, int count) const {
    if (count <= 0 || sightCount != corridor.getPathCount() || sightFirst != corridor.getFirstPoly()) return false;
    // Corners are packed as x, y, z: with three corners this points at offset 3, the second one;
    // with a single corner it points at offset 0.
    const float* c = &corners[std::min(1, count - 1) * 3];
    return sightCorner.x == c[0] && sightCorner.y == c[1] && sightCorner.z == c[2];
}

void NavAgent::NoteSightChecked(const float* corners, int count) {
    sightFirst = corridor.getFirstPoly();
    sightCount = corridor.getPathCount();
    if (count <= 0) {
        // No corridor has -1 polygons, so the next SightChecked is bound to fail and the shortcut
        // is tried again.
        sightCount = -1;
        return;
    }
    const float* c = &corners[std::min(1, count - 1) * 3];
    sightCorner = {c[0], c[1], c[2]};
}

}  // namespace engine::nav
