#pragma once

// Small plane layouts shared by the navigation tests.

#include <vector>

#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav::testing {

inline std::vector<Vector2> Rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// 30 x 20 floor with a wall from the bottom edge up to y 14 at x 14..16.
inline NavMeshSource WallLayout() {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 30, 20));
    source.AddObstacle(Rect(14, 0, 16, 14));
    return source;
}

// Two rooms (x 0..10 and 20..30, y 0..30) joined by a bottom corridor
// (y 2..6) and a top corridor (y 24..28).
inline NavMeshSource TwoCorridorLayout() {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 10, 30));
    source.AddWalkableArea(Rect(20, 0, 30, 30));
    source.AddWalkableArea(Rect(10, 2, 20, 6));
    source.AddWalkableArea(Rect(10, 24, 20, 28));
    return source;
}

// Two floors with nothing between them.
inline NavMeshSource IslandLayout() {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 10, 10));
    source.AddWalkableArea(Rect(20, 0, 30, 10));
    return source;
}

// A floor `length` long and `width` wide baked in tiny tiles, so that a
// walk along it crosses about 1.25 polygons per unit.
inline NavMeshSource StripLayout(float length, float width) {
    NavMeshSource source;
    source.Settings().cellSize = 0.1f;
    source.Settings().tileSize = 8;
    source.AddWalkableArea(Rect(0, 0, length, width));
    return source;
}

inline float PathLength(const std::vector<Vector3>& corners) {
    float sum = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) sum += (corners[i] - corners[i - 1]).Magnitude();
    return sum;
}

inline void Step(NavWorld& world, float seconds, float dt = 1.0f / 30.0f) {
    for (float t = 0.0f; t < seconds; t += dt) world.Update(dt);
}

}  // namespace engine::nav::testing
