#pragma once

#include <box2d/b2_math.h>

#include <cmath>

namespace engine::physics {

// An object's placement on the x-y plane as an affine map: local (x, y) goes to
// origin + x * ex + y * ey. Mirroring, turning, scaling and tilting all fold into
// the two axis vectors, so colliders follow every transform the scene can make.
struct PlaneTransform {
  b2Vec2 origin{0.0f, 0.0f};
  b2Vec2 ex{1.0f, 0.0f};
  b2Vec2 ey{0.0f, 1.0f};

  b2Vec2 Apply(b2Vec2 p) const {
    return b2Vec2(origin.x + p.x * ex.x + p.y * ey.x, origin.y + p.x * ex.y + p.y * ey.y);
  }

  float Determinant() const { return ex.x * ey.y - ex.y * ey.x; }

  // The larger axis length: how a round shape's radius scales.
  float MaxAxisScale() const { return std::fmax(ex.Length(), ey.Length()); }

  bool IsFinite() const { return origin.IsValid() && ex.IsValid() && ey.IsValid(); }

  static PlaneTransform Translation(b2Vec2 at) { return PlaneTransform{at, {1.0f, 0.0f}, {0.0f, 1.0f}}; }

  friend bool operator==(const PlaneTransform& a, const PlaneTransform& b) {
    return a.origin == b.origin && a.ex == b.ex && a.ey == b.ey;
  }
};

}  // namespace engine::physics
