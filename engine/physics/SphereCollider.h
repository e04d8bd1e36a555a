#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

// A sphere of `radius` around `center`, met by the plane in a circle; the radius scales with the largest axis scale.
class SphereCollider : public Collider3D {
 public:
  float radius = 0.5f;

  ShapeSpec Spec() const override {
    ShapeSpec s = BaseSpec(ShapeKind::Circle);
    s.radius = radius;
    return s;
  }
  const char* KindName() const override { return "SphereCollider"; }
};

}  // namespace engine::physics
