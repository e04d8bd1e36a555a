/*
 * Connects a collider to its scene's PhysicsWorld and turns its transform into the plane placement
 * its geometry is built from. Enabling registers it; while it has a world and a slot, transform,
 * layer and component changes are passed on to that world, and disabling or destruction
 * unregisters it. GetBounds and HasShape sync first when registered, and otherwise build a
 * throwaway geometry from Shape() and Placement().
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine::physics {

Collider::~Collider() {
    if (world != nullptr && slot >= 0) world->Unregister(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Of(GetScene()).Register(*this); }

void Collider::OnDisable() {
    if (world != nullptr && slot >= 0) world->Unregister(*this, true);
}

// Both flags are set whether or not the collider is registered, so a move reported outside a world
// still marks the placement as stale.
void Collider::TransformChanged(Transform&) {
    moved = true;
    parentStale = true;
    if (world != nullptr && slot >= 0) world->Queue(*this);
}

namespace {

// The placement of an unturned chain (every walker and its aggro area) without
// building matrices, summed as the matrix product does, so the result is the
// same to the bit; false for a turned chain, whose matrices are needed.
bool UnturnedPlacement(const Transform& transform, PlaneTransform& out) {
    b2Vec2 origin(0.0f, 0.0f), scale(1.0f, 1.0f);
    bool first = true;
    for (const Transform* t = &transform; t != nullptr; t = t->Parent()) {
        if (!(t->LocalEulerAngles() == Vector3())) return false;
        const Vector3 p = t->LocalPosition(), s = t->LocalScale();
        if (first) {
            origin = b2Vec2(p.x, p.y);
            scale = b2Vec2(s.x, s.y);
            first = false;
        } else {
            // The walk goes from the object up to the root, so each parent scales the sum so far
            // before adding its own position: a child at 2 under a parent at 10 with scale 3 lands
            // at 3 * 2 + 10 = 16.
            origin = b2Vec2(s.x * origin.x + p.x, s.y * origin.y + p.y);
            scale = b2Vec2(s.x * scale.x, s.y * scale.y);
        }
    }
    out.origin = origin;
    out.ex = b2Vec2(scale.x, 0.0f);
    out.ey = b2Vec2(0.0f, scale.y);
    // A number that is not finite spreads differently through the matrices.
    return out.IsFinite();
}

}  // namespace

void Collider::LayerChanged(Transform&) {
    if (world != nullptr && slot >= 0) world->LayerChanged(*this);
}

void Collider::ComponentsChanged(Transform&) {
    if (world != nullptr && slot >= 0) world->ListenersChanged(*this);
}

PlaneTransform Collider::Placement() const {
    PlaneTransform fast;
    // 3D colliders skip the shortcut: it works out no z scale, which their radiusScale below
    // needs.
    if (IsPlanar() && UnturnedPlacement(GetTransform(), fast)) return fast;
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    PlaneTransform t;
    // Column 3 is the translation, columns 0 and 1 are where the local x and y axes end up;
    // leaving out their z row projects them onto the plane.
    t.origin = b2Vec2(m.m[0][3], m.m[1][3]);
    t.ex = b2Vec2(m.m[0][0], m.m[1][0]);
    t.ey = b2Vec2(m.m[0][1], m.m[1][1]);
    if (!IsPlanar()) {
        // A sphere keeps its radius under the largest scale of all three axes.
        t.radiusScale =
            std::fmax(m.GetColumn(0).Magnitude(), std::fmax(m.GetColumn(1).Magnitude(), m.GetColumn(2).Magnitude()));
    }
    return t;
}

Bounds Collider::GetBounds() {
    const ColliderGeometry* geometry = nullptr;
    ColliderGeometry local;
    if (world != nullptr && slot >= 0) {
        world->Sync(*this);
        geometry = &world->GeometryOf(*this);
    } else {
        // Nothing is kept for an unregistered collider: the reason for a failed build is dropped,
        // and ProblemText() stays as it was.
        std::string ignored;
        local = ColliderGeometry::Build(Shape(), Placement(), ignored);
        geometry = &local;
    }
    if (geometry->Empty()) {
        const Vector3 p = GetTransform().Position();
        return Bounds{Vector3(p.x, p.y, 0.0f), Vector3()};
    }
    const b2AABB& box = geometry->Aabb();
    return Bounds::FromMinMax(Vector3(box.lowerBound.x, box.lowerBound.y, 0.0f),
                              Vector3(box.upperBound.x, box.upperBound.y, 0.0f));
}

Vector2 Collider::ClosestPointOnBounds(Vector2 position) { return GetBounds().ClosestPoint(Vector3(position)).XY(); }

bool Collider::HasShape() {
    if (world != nullptr && slot >= 0) {
        world->Sync(*this);
        return !world->GeometryOf(*this).Empty();
    }
    std::string ignored;
    return !ColliderGeometry::Build(Shape(), Placement(), ignored).Empty();
}

ShapeDesc Collider2D::BaseDesc(ShapeKind kind) const {
    ShapeDesc s;
    s.kind = kind;
    s.offset = b2Vec2(offset.x, offset.y);
    return s;
}

ShapeDesc Collider2D::OutlineDesc(ShapeKind kind, const std::vector<Vector2>& points) const {
    ShapeDesc s = BaseDesc(kind);
    s.points.reserve(points.size());
    for (Vector2 p : points) s.points.emplace_back(p.x, p.y);
    return s;
}

ShapeDesc Collider3D::BaseDesc(ShapeKind kind) const {
    ShapeDesc s;
    s.kind = kind;
    // The z of the centre is left out, so it has no effect on the shape in the plane.
    s.offset = b2Vec2(center.x, center.y);
    return s;
}

}  // namespace engine::physics
