/*
 * Turns sphere overlaps and downward rays into flat queries on the scene's PhysicsWorld. Both
 * overlap calls go through Sphere, which shrinks the sphere to the circle it cuts from the plane
 * and hands that to OverlapShape, while RaycastDown asks for the colliders that contain one point.
 * Bad input logs a warning and gives the same empty result as a miss.
 */
#include "engine/physics/Physics3D.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

Physics3D Physics3D::Of(Scene& scene) { return Physics3D(PhysicsWorld::Of(scene)); }

std::span<const CollisionWorld::Entry* const> Physics3D::Sphere(Vector3 centre, float radius, uint32_t layerMask,
                                                                bool includeTriggers) {
    // Written as a negated comparison so that a NaN radius is refused too. The centre's x and y
    // are left to OverlapShape, which checks them itself.
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(centre.z)) {
        Log::Warning(
            fmt::format("OverlapSphere: radius {} or centre depth {} is not finite (radius at least 0); "
                        "nothing is found",
                        radius, centre.z));
        return {};
    }
    // Keeps the root below from a negative argument; a sphere just touching the plane goes on with
    // radius 0.
    if (std::fabs(centre.z) > radius) return {};
    const float planeRadius = std::sqrt(radius * radius - centre.z * centre.z);
    // The last filter field, planarOnly, is false so that mapped 3D colliders are found as well.
    return world->OverlapShape("OverlapSphere", {centre.x, centre.y}, {0.0f, 0.0f}, planeRadius, true,
                               PhysicsWorld::Filter{layerMask, includeTriggers, false});
}

int Physics3D::OverlapSphere(Vector3 centre, float radius, uint32_t layerMask, std::span<Collider*> results,
                             bool includeTriggers) {
    auto found = Sphere(centre, radius, layerMask, includeTriggers);
    // The count is what was written, so a full buffer may hide further hits.
    const size_t n = std::min(found.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = static_cast<Collider*>(found[i]->user);
    return static_cast<int>(n);
}

std::vector<Collider*> Physics3D::OverlapSphereAll(Vector3 centre, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
    std::vector<Collider*> out;
    for (const CollisionWorld::Entry* e : Sphere(centre, radius, layerMask, includeTriggers)) {
        out.push_back(static_cast<Collider*>(e->user));
    }
    return out;
}

bool Physics3D::RaycastDown(Vector3 origin, float length, uint32_t layerMask, Collider** hit, bool includeTriggers) {
    if (hit != nullptr) *hit = nullptr;
    if (!(length >= 0.0f)) {
        Log::Warning(fmt::format("RaycastDown: length {} is not at least 0; nothing is found", length));
        return false;
    }
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        Log::Warning("RaycastDown: its origin is not finite; nothing is found");
        return false;
    }
    // OverlapShape syncs for Sphere, but this path asks the collision world directly: without the
    // sync, moved colliders would be found at their old place.
    world->SyncQueued(includeTriggers);
    const PhysicsWorld::Filter filter{layerMask, includeTriggers, false};
    auto found = world->collisions.OverlapPoint({origin.x, origin.y},
                                                [&](const CollisionWorld::Entry& e) { return filter.Accepts(e); });
    if (found.empty()) return false;
    if (hit != nullptr) *hit = static_cast<Collider*>(found.front()->user);
    return true;
}

}  // namespace engine::physics
