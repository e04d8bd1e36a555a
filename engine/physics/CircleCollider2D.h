#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A circle of `radius` around `offset`; the radius scales with the larger of
// its object's two plane axis scales.
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    static void DeclareFields(FieldTable& f) {
        Collider2D::DeclareFields(f);
        f.Field("radius", &CircleCollider2D::radius);
    }

    ShapeDesc Shape() const override {
        ShapeDesc s = BaseDesc(ShapeKind::Circle);
        s.radius = radius;
        return s;
    }
    const char* KindName() const override { return "CircleCollider2D"; }
};

}  // namespace engine::physics
