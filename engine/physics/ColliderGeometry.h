#pragma once

#include "engine/physics/PlaneTransform.h"
#include "engine/physics/ShapeDesc.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <string>
#include <variant>
#include <vector>

namespace engine::physics {

// A collider's outline placed in world space as Box2D shapes. Shapes are baked
// with the object's transform already applied, so every test runs at Box2D's
// identity transform and a collider on a mirrored or scaled object needs no
// special case. Polygons and edges carry no skin radius: touching is exact.
class ColliderGeometry {
public:
    using Piece = std::variant<b2PolygonShape, b2CircleShape, b2EdgeShape>;

    // Builds the world-space shapes; on unusable input the geometry is empty and
    // `problem` says why (the caller logs it).
    static ColliderGeometry Build(const ShapeDesc& desc, const PlaneTransform& transform, std::string& problem);
    // The same in place, keeping the storage it has.
    void Rebuild(const ShapeDesc& desc, const PlaneTransform& transform, std::string& problem);

    // A convex polygon from up to b2_maxPolygonVertices corners in any winding;
    // false when the corners enclose no usable area.
    static bool MakePolygon(const b2Vec2* corners, int count, b2PolygonShape& out);

    bool Empty() const { return pieces.empty(); }
    // One unturned box, equal to its bounds (every walker's box).
    bool IsAxisBox() const { return axisBox; }
    // A single circle, or null.
    const b2CircleShape* AsCircle() const {
        return pieces.size() == 1 ? std::get_if<b2CircleShape>(&pieces[0]) : nullptr;
    }
    // Whether a circle meets an unturned box given by its bounds; touching
    // counts. The exact test of every such box, wherever it is made.
    static bool CircleMeetsBox(const b2CircleShape& circle, const b2AABB& box) {
        const b2Vec2 p = circle.m_p;
        const float dx = p.x < box.lowerBound.x   ? box.lowerBound.x - p.x
                         : p.x > box.upperBound.x ? p.x - box.upperBound.x
                                                  : 0.0f;
        const float dy = p.y < box.lowerBound.y   ? box.lowerBound.y - p.y
                         : p.y > box.upperBound.y ? p.y - box.upperBound.y
                                                  : 0.0f;
        return dx * dx + dy * dy <= circle.m_radius * circle.m_radius;
    }
    const b2AABB& Aabb() const { return aabb; }
    const std::vector<Piece>& Pieces() const { return pieces; }

    bool Overlaps(const b2Shape& shape, const b2AABB& shapeAabb) const;
    bool Overlaps(const ColliderGeometry& other) const;
    bool Contains(b2Vec2 point) const;
    // Nearest crossing of the segment input.p1 -> input.p2 with the outline.
    bool RayCast(const b2RayCastInput& input, b2RayCastOutput& output) const;

    static const b2Shape& ShapeOf(const Piece& piece);

private:
    void Add(Piece piece);
    // The one box of a moved walker made again in its own storage; false
    // (nothing changed that the long way does not redo) for anything but the plain case.
    bool RebuildBoxInPlace(const ShapeDesc& desc, const PlaneTransform& transform, std::string& problem);
    void NoteAxisBox();

    b2AABB aabb{{0.0f, 0.0f}, {0.0f, 0.0f}};  // first: a collider's bounds are read most
    bool axisBox = false;
    std::vector<Piece> pieces;
    std::vector<b2AABB> pieceAabbs;
};

}  // namespace engine::physics
