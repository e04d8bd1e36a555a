#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavObstacle.h"

namespace engine::nav {

// Navigation of one scene: the mesh, its agents and its carving obstacles,
// advanced together once per frame.
class NavWorld {
public:
    // Tiles rebuilt per frame for carving; more wait for the next frames.
    static constexpr int kCarvingTilesPerFrame = 32;

    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Bakes the mesh; agents are put back on it where they stand and
    // obstacles carve it again.
    bool Build(const NavMeshSource& source);

    NavMesh& Mesh() { return mesh; }
    const NavMesh& Mesh() const { return mesh; }
    NavCrowd& Crowd() { return crowd; }

    NavObstacle& CreateObstacle();
    void DestroyObstacle(NavObstacle& obstacle);

    // Carving first, so that agents steer on this frame's mesh.
    void Update(float dt);

    // Applies obstacle changes and rebuilds every touched tile at once.
    void FlushCarving();

private:
    // Hands obstacle changes to the cache; returns how many requests it
    // could not take yet.
    size_t SyncObstacles(float dt);

    NavMesh mesh;
    NavCrowd crowd;
    std::vector<std::unique_ptr<NavObstacle>> obstacles;
    std::vector<dtObstacleRef> removals;  // refused while the cache's queue was full
    unsigned obstacleGeneration = 0;
};

}  // namespace engine::nav
