#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/TransformListener.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/PlaneTransform.h"
#include "engine/physics/ShapeDesc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace engine::physics {

class Body2D;
class PhysicsWorld;
class TriggerListener;

// A shape on its object that queries find and triggers pair with. It follows
// the object's transform (position, turn, mirror, scale) and its layer; it takes
// part while enabled on an active object. A move of its object (or of an
// ancestor) and a layer change count for the next query at once; fields set
// right after adding it count for the first query, later changes to its
// fields from the next fixed step (or PhysicsWorld::SyncTransforms). A shape that cannot be built (zero
// size, a degenerate outline, an object scaled to nothing) is logged once as a
// warning and takes no part until it is fixed.
class Collider : public Component, private TransformListener {
public:
    // A trigger reports enter, stay and exit (TriggerListener) and is left out of
    // queries unless they ask for triggers.
    bool isTrigger = false;

    ~Collider() override;

    static void DeclareFields(FieldTable& f) { f.Field("isTrigger", &Collider::isTrigger); }

    // Creation order of colliders: the order queries report them in.
    uint64_t Id() const { return InstanceId(); }

    // World-space bounds with z = 0; zero-sized at the object's position when
    // the collider has no usable shape.
    Bounds GetBounds();
    // The point of the bounds nearest to `position` (the position itself inside).
    Vector2 ClosestPointOnBounds(Vector2 position);
    // False while the shape cannot be built; ProblemText() says why.
    bool HasShape();
    const std::string& ProblemText() const { return problem; }

    // The outline in the object's local space.
    virtual ShapeDesc Shape() const = 0;
    // True for the 2D family; false for 3D colliders mapped onto the plane.
    virtual bool IsPlanar() const = 0;
    // Class name for messages.
    virtual const char* KindName() const = 0;

    // The object's placement as the collider sees it.
    PlaneTransform Placement() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void TransformChanged(Transform& transform) override;
    void LayerChanged(Transform& transform) override;
    void ComponentsChanged(Transform& transform) override;

    PhysicsWorld* world = nullptr;
    int32_t slot = -1;
    bool synced = false;
    // The transform changed since its placement was last read; queued: it is
    // on the world's list of colliders to sync before the next query.
    bool moved = true;
    bool queued = false;
    PlaneTransform syncedPlacement;
    ShapeDesc syncedDesc;
    ColliderFlags syncedFlags;
    std::string problem;
    // The enabled body it belongs to (null: none), found again only when a
    // body comes or goes or the object moves to another parent.
    const Body2D* body = nullptr;
    uint64_t bodyGeneration = ~uint64_t(0);
    const Transform* bodyParent = nullptr;
    // Moved since the parent was last compared (a re-parenting is a move), so
    // an unmoved collider's check of its body reads no other object.
    bool parentStale = true;
    // The object's trigger listeners, found again when its components change.
    struct Listener {
        Component* component;
        TriggerListener* listener;
    };
    std::vector<Listener> listeners;
    uint64_t listenersVersion = ~uint64_t(0);
};

// The 2D colliders: box, circle, polygon and edge.
class Collider2D : public Collider {
public:
    // Shift of the shape from the object's origin, in local units.
    Vector2 offset{};

    static void DeclareFields(FieldTable& f) {
        Collider::DeclareFields(f);
        f.Field("offset", &Collider2D::offset);
    }

    bool IsPlanar() const final { return true; }

protected:
    ShapeDesc BaseDesc(ShapeKind kind) const;
    ShapeDesc OutlineDesc(ShapeKind kind, const std::vector<Vector2>& points) const;
};

// A 3D collider of the add-ons mapped onto the plane: the world is the plane
// z = 0, so a sphere meets it in a circle and a box in its x-y rectangle.
class Collider3D : public Collider {
public:
    Vector3 center{};

    static void DeclareFields(FieldTable& f) {
        Collider::DeclareFields(f);
        f.Field("center", &Collider3D::center);
    }

    bool IsPlanar() const final { return false; }

protected:
    ShapeDesc BaseDesc(ShapeKind kind) const;
};

}  // namespace engine::physics
