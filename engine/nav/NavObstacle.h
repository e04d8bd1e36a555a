#pragma once

#include <vector>

#include <DetourTileCache.h>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMesh.h"

namespace engine::nav {

// A box that, while enabled and carving, cuts its footprint (widened by the
// baked agent radius) out of the mesh. Its world pose may change every
// frame; the world re-carves when it did. Without carving it has no effect.
class NavObstacle {
public:
    NavObstacle(const NavObstacle&) = delete;
    NavObstacle& operator=(const NavObstacle&) = delete;

    // Centre and full size in world units; yaw in degrees about the vertical
    // axis, positive turning x towards -z.
    void SetBox(const Vector3& center, const Vector3& size, float yawDegrees);
    Vector3 Center() const { return center; }
    Vector3 Size() const { return size; }
    float Yaw() const { return yaw; }

    bool Carving() const { return carving; }
    void SetCarving(bool value) { carving = value; }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // How fast the centre moved over the last update.
    Vector3 Velocity() const { return velocity; }

private:
    friend class NavWorld;
    NavObstacle() = default;

    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};
    float yaw = 0.0f;
    bool carving = false;
    bool enabled = true;
    Vector3 velocity;
    Vector3 lastCenter;
    bool seen = false;
    bool refused = false;
    bool unusable = false;  // a figure of its box is not finite (warned once)
    // Counts against maxObstacles from its first piece until its last one
    // has left the cache.
    bool placed = false;
    // The pieces the tile cache holds, and those it had no room for yet.
    std::vector<dtObstacleRef> pieces;
    std::vector<NavMesh::CarvingPiece> waiting;
    Vector3 carvedCenter;
    Vector3 carvedSize;
    float carvedYaw = 0.0f;
};

}  // namespace engine::nav
