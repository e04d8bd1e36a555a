#pragma once

namespace engine::nav {

// Voxel and agent figures the mesh is baked with. The baked radius keeps
// walkable ground this far from every edge and obstacle; agents of another
// radius still walk the same mesh.
struct NavMeshBuildSettings {
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    int tileSize = 64;        // cells per tile side
    int maxObstacles = 1024;  // carving obstacles alive at once
};

}  // namespace engine::nav
