#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine::nav {

// Splits a simple polygon on the plane into triangles (ear clipping), after
// checking that it encloses an area at all.
class PolygonTriangulator {
public:
    using Triangle = std::array<Vector2, 3>;

    // Returns false and names the fault in `error` for fewer than three
    // distinct points, non-finite coordinates, no area or crossing edges.
    // Either winding is accepted; the triangles come out counter-clockwise.
    static bool Triangulate(const std::vector<Vector2>& polygon, std::vector<Triangle>& triangles,
                            std::string& error);
};

}  // namespace engine::nav
