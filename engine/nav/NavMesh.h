#pragma once

#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/core/Vector3.h"
#include "engine/nav/TileCacheHooks.h"

namespace engine::nav {

// The baked navigation mesh on the plane y = 0, kept as a tile cache so that
// carving boxes can cut it at run time, and the queries on it. Voxels lift
// the baked surface a hair above the plane; every point handed out is put
// back on it (y = 0).
class NavMesh {
public:
    static constexpr int kMaxPathPolys = 1024;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one baked from `source` (with its settings).
    // False with a warning when nothing walkable comes out or the settings
    // are unusable; the mesh is then empty and every query fails.
    bool Build(const NavMeshSource& source);
    bool IsBuilt() const { return built; }
    const NavMeshBuildSettings& Settings() const { return settings; }

    // True when the straight walk from `source` towards `target` is stopped
    // by the mesh edge or a polygon outside `areaMask`; `hit` holds where.
    // Otherwise false with `hit` at the target. A source off the mesh counts
    // as blocked at the source.
    bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const;

    // The mesh point nearest to `source` within `maxDistance`.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;

    // Synchronous path: true for complete and partial paths (a partial one
    // ends at the reachable point nearest to the target), false with an
    // invalid, empty path when either end is off the mesh.
    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) const;

    // The mesh point under `position` within the placement distance (a few
    // agent radii across, an agent height up and down).
    bool Snap(const Vector3& position, const dtQueryFilter& filter, dtPolyRef& ref, Vector3& onMesh) const;

    // Corners of the walk from `start` to `end` along `polys`.
    void StraightPath(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                      std::vector<Vector3>& corners) const;

    int AreaMaskOf(dtPolyRef ref) const;
    static dtQueryFilter Filter(int areaMask);

    // Carving: a box turned `yawRadians` about the vertical axis (positive
    // turns x towards -z), widened by the baked agent radius. Changes show
    // after UpdateCarving has rebuilt the touched tiles. Add returns 0 and
    // Remove false while the cache's request queue or its slots (twice
    // maxObstacles) are full: try again later. Add also returns 0 for a box
    // that misses the mesh, and keeps of any box only what lies over it.
    // `tilesTouched` gets how many tiles the cache will rebuild for the box;
    // it carves no more than kMaxCarvedTilesPerBox of them.
    static constexpr int kMaxCarvedTilesPerBox = DT_MAX_TOUCHED_TILES;
    dtObstacleRef AddCarving(const Vector3& center, const Vector3& halfExtents, float yawRadians,
                             int* tilesTouched = nullptr);
    bool RemoveCarving(dtObstacleRef ref);
    // Rebuilds at most `maxTileRebuilds` tiles; true when nothing is left.
    bool UpdateCarving(int maxTileRebuilds);

    // Changes whenever polygons were replaced (bake or carving): poly
    // references kept from before may have gone stale.
    unsigned Revision() const { return revision; }
    // Changes with every bake: nothing kept from before refers to this mesh.
    unsigned Generation() const { return generation; }

    const dtNavMesh* Detour() const { return mesh; }
    dtNavMeshQuery* Query() const { return query; }

private:
    void Clear();
    bool BuildTileLayers(const NavMeshSource& source, int tx, int ty, const float* bmin,
                         const float* bmax);

    NavMeshBuildSettings settings;
    bool built = false;
    bool carvingPending = false;
    unsigned revision = 0;
    unsigned generation = 0;
    float bmin[3] = {};
    float bmax[3] = {};
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::unique_ptr<dtTileCacheAlloc> alloc;
    CopyTileCompressor compressor;
    AreaFlagsMeshProcess meshProcess;
};

}  // namespace engine::nav
