#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/PolygonTriangulator.h"
#include "engine/core/Vector2.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine::nav {

// What the mesh is baked from: walkable areas and static obstacles, both
// polygons on the plane, point (x, y) standing for (x, 0, y). Areas carry an
// index 0..15 that area masks select (bit 1 << index); where areas overlap
// the higher index wins.
class NavMeshSource {
public:
    static constexpr int kMaxAreas = 16;

    struct Area {
        std::vector<PolygonTriangulator::Triangle> triangles;
        int area = 0;
    };

    // False with a warning for a degenerate polygon or an area index out of
    // range; the polygon is then left out.
    bool AddWalkableArea(const std::vector<Vector2>& polygon, int area = 0);
    bool AddObstacle(const std::vector<Vector2>& polygon);

    // The scene file's navigation section:
    //   { "settings": { "cellSize": .., "agentRadius": .., ... },
    //     "walkableAreas": [ { "area": 0, "points": [[x, y], ...] } ],
    //     "obstacles": [ { "points": [[x, y], ...] } ] }
    // Bad polygons are skipped with a warning; a malformed section throws.
    static NavMeshSource FromJson(const nlohmann::json& section);

    const std::vector<Area>& Areas() const { return areas; }
    const std::vector<PolygonTriangulator::Triangle>& ObstacleTriangles() const { return obstacleTriangles; }
    NavMeshBuildSettings& Settings() { return settings; }
    const NavMeshBuildSettings& Settings() const { return settings; }

private:
    std::vector<Area> areas;
    std::vector<PolygonTriangulator::Triangle> obstacleTriangles;
    NavMeshBuildSettings settings;
};

}  // namespace engine::nav
