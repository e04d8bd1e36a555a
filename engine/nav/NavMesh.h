#pragma once

#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/TileCacheHooks.h"

namespace engine::nav {

// The baked navigation mesh on the plane y = 0, kept as a tile cache so that
// carving boxes can cut it at run time, and the queries on it. Voxels lift
// the baked surface a hair above the plane; every point handed out is put
// back on it (y = 0).
class NavMesh {
public:
    // Polygons a path holds; a longer one is cut there and counts as partial.
    static constexpr int kMaxPathPolys = 1024;
    // Nodes of every path search, the synchronous query's and the agents'
    // alike, so that both find the same paths.
    static constexpr int kSearchNodes = 8192;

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
    // turns x towards -z), widened by the baked agent radius. The cache
    // carves a box into no more tiles than kMaxCarvedTilesPerBox, so a box
    // is cut, along its own axes, into pieces that each stay within that,
    // and carves as the union of its pieces. Of a box that reaches far past
    // the mesh only what lies over it is kept.
    struct CarvingPiece {
        Vector3 center;
        Vector3 halfExtents;
        float yawRadians = 0.0f;
    };
    static constexpr int kMaxCarvedTilesPerBox = DT_MAX_TOUCHED_TILES;
    // Empty when the box misses the mesh.
    void CarvingPieces(const Vector3& center, const Vector3& halfExtents, float yawRadians,
                       std::vector<CarvingPiece>& pieces) const;
    // Changes show after UpdateCarving has rebuilt the touched tiles. Add
    // returns 0 and Remove false while the cache cannot take the request
    // now (its request queue, its slots, or the tiles one round of rebuilds
    // holds are full): try again later.
    dtObstacleRef AddCarving(const CarvingPiece& piece);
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
    bool BuildTileLayers(const NavMeshSource& source, int tx, int ty, const float* bmin, const float* bmax);
    // The tiles the cache will rebuild for `piece`, at most one past
    // kMaxCarvedTilesPerBox into `tiles`.
    int TilesUnder(const CarvingPiece& piece, dtCompressedTileRef* tiles, int& count) const;
    // Takes the request's tiles into the current round of rebuilds, or
    // false when the round cannot hold them.
    bool FitsRound(const dtCompressedTileRef* tiles, int count);

    NavMeshBuildSettings settings;
    bool built = false;
    bool carvingPending = false;
    // Tiles of the requests since the cache last caught up: it rebuilds no
    // more than kMaxTilesPerRound from one round of requests and silently
    // drops the rest.
    static constexpr int kMaxTilesPerRound = 64;
    std::vector<dtCompressedTileRef> roundTiles;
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
