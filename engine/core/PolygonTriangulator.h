#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

// Splits a simple polygon on the plane into triangles or convex pieces, for
// both the collision shapes and the navigation mesh, so that the two agree on
// which outlines are usable. Either winding is accepted; what comes out is
// counter-clockwise. Repeated corners and corners on a straight line are
// dropped first. An outline is refused, and the reason given, when a corner
// is not finite, fewer than three corners that enclose an area remain, or two
// of its edges cross or touch (a corner lying on another edge).
class PolygonTriangulator {
public:
    using Triangle = std::array<Vector2, 3>;

    // Appends the triangles (ear clipping) to `triangles`.
    static bool Triangulate(const std::vector<Vector2>& polygon, std::vector<Triangle>& triangles,
                            std::string& problem);

    // Appends convex pieces of at most `maxCorners` (at least 3) corners: a
    // convex outline stays whole, or fanned from its first corner when it has
    // more; a concave one comes out as triangles.
    static bool SplitConvex(const std::vector<Vector2>& polygon, size_t maxCorners,
                            std::vector<std::vector<Vector2>>& pieces, std::string& problem);

    // The outline with repeated and collinear corners dropped.
    static std::vector<Vector2> Clean(const std::vector<Vector2>& polygon);
};

}  // namespace engine
