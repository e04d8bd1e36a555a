#pragma once

#include "engine/core/Vector3.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::physics {

class Collider;
class PhysicsWorld;

// The 3D queries the add-ons make, answered on the plane. Every collider lies
// in the plane z = 0, so a sphere meets it in a circle, and the ground below a
// point, which a downward ray would hit, is whatever contains the point. These
// queries see 2D colliders and mapped 3D ones alike, in ascending id order.
// 3D triggers (SphereCollider, BoxCollider with isTrigger) report through
// TriggerListener's 3D forms.
class Physics3D {
public:
    explicit Physics3D(PhysicsWorld& world) : world(&world) {}
    static Physics3D Of(Scene& scene);

    // Colliders within `radius` of `centre` (its z counts: the plane is met in a
    // circle of sqrt(r^2 - z^2)); cut to the buffer.
    int OverlapSphere(Vector3 centre, float radius, uint32_t layerMask, std::span<Collider*> results,
                      bool includeTriggers = false);
    std::vector<Collider*> OverlapSphereAll(Vector3 centre, float radius, uint32_t layerMask,
                                            bool includeTriggers = false);

    // A ray cast straight down from `origin` over `length` (at least 0): true when
    // ground of the mask lies under the point; `hit` gets the first such collider.
    bool RaycastDown(Vector3 origin, float length, uint32_t layerMask, Collider** hit = nullptr,
                     bool includeTriggers = false);

private:
    std::span<const CollisionWorld::Entry* const> Sphere(Vector3 centre, float radius, uint32_t layerMask,
                                                         bool includeTriggers);

    PhysicsWorld* world;
};

}  // namespace engine::physics
