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
    // How a round shape's radius scales; 0 means the larger of the two axis lengths.
    // A mapped sphere sets it from all three axes of its object.
    float radiusScale = 0.0f;

    b2Vec2 Apply(b2Vec2 p) const {
        return b2Vec2(origin.x + p.x * ex.x + p.y * ey.x, origin.y + p.x * ex.y + p.y * ey.y);
    }

    float Determinant() const { return ex.x * ey.y - ex.y * ey.x; }

    float RadiusScale() const { return radiusScale > 0.0f ? radiusScale : std::fmax(ex.Length(), ey.Length()); }

    bool IsFinite() const { return origin.IsValid() && ex.IsValid() && ey.IsValid() && std::isfinite(radiusScale); }

    static PlaneTransform Translation(b2Vec2 at) { return PlaneTransform{at, {1.0f, 0.0f}, {0.0f, 1.0f}}; }

    friend bool operator==(const PlaneTransform& a, const PlaneTransform& b) {
        return a.origin == b.origin && a.ex == b.ex && a.ey == b.ey && a.radiusScale == b.radiusScale;
    }
};

}  // namespace engine::physics
