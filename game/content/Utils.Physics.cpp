/*
 * Measures distances between colliders by their bounding boxes and casts rays that skip one
 * object's hierarchy. The distance is built from the closest-point helper, which is defined here
 * too.
 */
#include "game/content/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit2D.h"
#include "game/content/Extensions.h"

// Swapping a and b swaps p and q, so the result is the same. Two boxes of size 2 at x 0 and 3 give
// p at 1 and q at 2, a distance of 1.
float Utils::ClosestDistance(engine::physics::Collider& a, engine::physics::Collider& b) {
    engine::Vector2 p = Extensions::ClosestPointOnBounds(a, b.GetTransform().Position().XY());
    engine::Vector2 q = Extensions::ClosestPointOnBounds(b, a.GetTransform().Position().XY());
    return engine::Vector2::Distance(p, q);
}

// The returned hit tests false when the ray meets nothing else.
engine::physics::RaycastHit2D Utils::Raycast2DWithout(engine::Scene& scene, const engine::Vector3& origin,
                                                      const engine::Vector3& direction,
                                                      const engine::GameObject& ignore) {
    // The world leaves out the ignored object's hierarchy itself, so no layer is
    // changed for the duration of the query.
    return engine::physics::PhysicsWorld::Of(scene).GetRayIntersection(
        origin, direction, engine::physics::LayerTable::kDefaultRaycastLayers, &ignore);
}

engine::Vector2 Extensions::ClosestPointOnBounds(engine::physics::Collider& collider, engine::Vector2 position) {
    return collider.ClosestPointOnBounds(position);
}
