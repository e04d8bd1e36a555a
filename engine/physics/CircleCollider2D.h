#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A circle of `radius` around `offset`; the radius scales with the larger axis scale.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

  ShapeSpec Spec() const override {
    ShapeSpec s = BaseSpec(ShapeKind::Circle);
    s.radius = radius;
    return s;
  }
  const char* KindName() const override { return "CircleCollider2D"; }
};

}  // namespace engine::physics
