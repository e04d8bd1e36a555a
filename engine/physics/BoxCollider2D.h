#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A box of `size` around `offset` in its object's local axes, so it turns and scales with it.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1.0f, 1.0f};

    static void DeclareFields(FieldTable& f) {
        Collider2D::DeclareFields(f);
        f.Field("size", &BoxCollider2D::size);
    }

    ShapeDesc Shape() const override {
        ShapeDesc s = BaseDesc(ShapeKind::Box);
        s.size = b2Vec2(size.x, size.y);
        return s;
    }
    const char* KindName() const override { return "BoxCollider2D"; }
};

}  // namespace engine::physics
