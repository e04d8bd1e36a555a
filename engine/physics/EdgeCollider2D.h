#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine::physics {

// An open line through `points` (local units, shifted by `offset`): it has no
// inside, so points are never within it, but shapes and rays crossing it are.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vector2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

    static void DeclareFields(FieldTable& f) {
        Collider2D::DeclareFields(f);
        f.Field("points", &EdgeCollider2D::points);
    }

    ShapeDesc Shape() const override { return OutlineDesc(ShapeKind::Edge, points); }
    const char* KindName() const override { return "EdgeCollider2D"; }
};

}  // namespace engine::physics
