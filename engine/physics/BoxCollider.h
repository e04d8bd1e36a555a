#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A 3D box of `size` around `center`, met by the plane in its x-y rectangle.
class BoxCollider : public Collider3D {
public:
    Vector3 size{1.0f, 1.0f, 1.0f};

    static void DeclareFields(FieldTable& f) {
        Collider3D::DeclareFields(f);
        f.Field("size", &BoxCollider::size);
    }

    ShapeDesc Shape() const override {
        ShapeDesc s = BaseDesc(ShapeKind::Box);
        s.size = b2Vec2(size.x, size.y);
        return s;
    }
    const char* KindName() const override { return "BoxCollider"; }
};

}  // namespace engine::physics
