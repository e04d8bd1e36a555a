#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine::physics {

// A closed outline of `points` (local units, shifted by `offset`), convex or
// concave; crossing edges or fewer than three corners that enclose an area
// leave it without a shape.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;

    static void DeclareFields(FieldTable& f) {
        Collider2D::DeclareFields(f);
        f.Field("points", &PolygonCollider2D::points);
    }

    ShapeDesc Shape() const override { return OutlineDesc(ShapeKind::Polygon, points); }
    const char* KindName() const override { return "PolygonCollider2D"; }
};

}  // namespace engine::physics
