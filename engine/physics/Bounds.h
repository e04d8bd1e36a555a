#pragma once

#include "engine/core/Vector3.h"

#include <algorithm>

namespace engine::physics {

// An axis-aligned box in world space; a collider's bounds lie in the plane, z = 0.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }

    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds{(min + max) * 0.5f, (max - min) * 0.5f}; }

    // The point of the box nearest to `point`: the point itself when inside.
    Vector3 ClosestPoint(Vector3 point) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return Vector3(std::clamp(point.x, lo.x, hi.x), std::clamp(point.y, lo.y, hi.y),
                       std::clamp(point.z, lo.z, hi.z));
    }

    bool Contains(Vector3 point) const { return ClosestPoint(point) == point; }

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine::physics
