#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A sphere of `radius` around `center`, met by the plane in a circle; the
// radius scales with the largest axis scale of its object.
class SphereCollider : public Collider3D {
public:
    float radius = 0.5f;

    static void DeclareFields(FieldTable& f) {
        Collider3D::DeclareFields(f);
        f.Field("radius", &SphereCollider::radius);
    }

    ShapeDesc Shape() const override {
        ShapeDesc s = BaseDesc(ShapeKind::Circle);
        s.radius = radius;
        return s;
    }
    const char* KindName() const override { return "SphereCollider"; }
};

}  // namespace engine::physics
