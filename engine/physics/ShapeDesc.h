#pragma once

#include <box2d/b2_math.h>

#include <vector>

namespace engine::physics {

enum class ShapeKind { Box, Circle, Polygon, Edge };

// A collider's outline in its object's local space, before the object's
// transform is applied. Only the fields of the kind are read.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    b2Vec2 offset{0.0f, 0.0f};
    b2Vec2 size{1.0f, 1.0f};     // box
    float radius = 0.5f;         // circle
    std::vector<b2Vec2> points;  // polygon outline or edge polyline, offset applied on top

    friend bool operator==(const ShapeDesc& a, const ShapeDesc& b) {
        return a.kind == b.kind && a.offset == b.offset && a.size == b.size && a.radius == b.radius &&
               a.points == b.points;
    }
};

}  // namespace engine::physics
