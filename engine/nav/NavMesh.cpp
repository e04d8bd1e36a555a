#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::nav {

namespace {

constexpr int kMaxLayersPerTile = 4;
constexpr int kVertsPerPoly = 6;
// The cache looks up an oriented box's tiles under a square of this many
// times its longer half extent.
constexpr float kCacheBoxSquare = 1.41f;
// Tile-cache slots for the pieces of boxes cut in several, above the two
// per obstacle that moving boxes need.
constexpr int kSpareCarvingPieces = 2048;

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is handed to Detour as float[3]");

const float* Ptr(const Vector3& v) { return &v.x; }
float* Ptr(Vector3& v) { return &v.x; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool TriangleOverlaps(const PolygonTriangulator::Triangle& t, const float* bmin, const float* bmax) {
    float minX = t[0].x, maxX = t[0].x, minZ = t[0].y, maxZ = t[0].y;
    for (const Vector2& p : t) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    return maxX >= bmin[0] && minX <= bmax[0] && maxZ >= bmin[2] && minZ <= bmax[2];
}

// The triangle pushed out by `by` along each side's normal, its corners cut
// flat: six corners (x, 0, y) in `out`.
void Widen(const PolygonTriangulator::Triangle& t, float by, float* out) {
    const double turn =
        (double(t[1].x) - t[0].x) * (double(t[2].y) - t[0].y) - (double(t[1].y) - t[0].y) * (double(t[2].x) - t[0].x);
    const float side = turn >= 0 ? 1.0f : -1.0f;  // outwards is to the right when counter-clockwise
    auto normal = [&](const Vector2& a, const Vector2& b) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::max(std::sqrt(dx * dx + dy * dy), 1e-12f);
        return Vector2{side * dy / len * by, -side * dx / len * by};
    };
    int k = 0;
    for (size_t i = 0; i < 3; ++i) {
        const Vector2& v = t[i];
        for (const Vector2& n : {normal(t[(i + 2) % 3], v), normal(v, t[(i + 1) % 3])}) {
            out[k++] = v.x + n.x;
            out[k++] = 0.0f;
            out[k++] = v.y + n.y;
        }
    }
}

void AppendTriangle(const PolygonTriangulator::Triangle& t, std::vector<float>& verts) {
    // Recast rasterises with the normal pointing up: counter-clockwise on
    // the (x, z) plane seen from above is clockwise in its frame.
    for (int i : {0, 2, 1}) {
        verts.push_back(t[size_t(i)].x);
        verts.push_back(0.0f);
        verts.push_back(t[size_t(i)].y);
    }
}

// Tiles the mesh can hold with one layer each; more would be dropped.
constexpr double kMaxTiles = 1 << 14;

bool SettingsUsable(const NavMeshBuildSettings& s) {
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb})
        if (!std::isfinite(f)) return false;
    if (!(s.cellSize > 0 && s.cellHeight > 0 && s.agentRadius >= 0 && s.agentHeight > 0 && s.agentMaxClimb >= 0))
        return false;
    // Figures that become voxel counts must fit them.
    const double border = std::ceil(double(s.agentRadius) / s.cellSize) + 3;
    const double column = std::ceil((double(s.agentHeight) + 2.0) / s.cellHeight);
    return s.tileSize >= 8 && s.tileSize + 2 * border <= 255 && column < RC_SPAN_MAX_HEIGHT && s.maxObstacles > 0 &&
           s.maxObstacles <= 0x7fff;
}

}  // namespace

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    built = false;
    carvingPending = false;
    roundTiles.clear();
    ++revision;
}

bool NavMesh::Build(const NavMeshSource& source) {
    Clear();
    ++generation;
    settings = source.Settings();
    if (!SettingsUsable(settings)) {
        Log::Warning("navigation: unusable mesh settings, mesh left empty");
        return false;
    }
    if (source.Areas().empty()) {
        Log::Warning("navigation: no walkable area, mesh left empty");
        return false;
    }

    bmin[0] = bmin[2] = FLT_MAX;
    bmax[0] = bmax[2] = -FLT_MAX;
    for (const NavMeshSource::Area& area : source.Areas()) {
        for (const auto& t : area.triangles) {
            for (const Vector2& p : t) {
                bmin[0] = std::min(bmin[0], p.x);
                bmin[2] = std::min(bmin[2], p.y);
                bmax[0] = std::max(bmax[0], p.x);
                bmax[2] = std::max(bmax[2], p.y);
            }
        }
    }
    // Voxel tops are rounded up: a floor just under a cell boundary puts the
    // baked surface at y = 0 within a thousandth of a cell.
    const float below = std::ceil(1.0f / settings.cellHeight) * settings.cellHeight;
    bmin[1] = -below + 1e-3f * settings.cellHeight;
    bmax[1] = settings.agentHeight + 1.0f;

    // Counted in doubles first: a stray far-off corner must not overflow the grid.
    const double tileWide = double(settings.cellSize) * settings.tileSize;
    const double tilesWide = std::ceil((double(bmax[0]) - bmin[0]) / tileWide);
    const double tilesHigh = std::ceil((double(bmax[2]) - bmin[2]) / tileWide);
    if (std::max(tilesWide, 1.0) * std::max(tilesHigh, 1.0) > kMaxTiles) {
        Log::Warning(fmt::format("navigation: walkable areas span {} x {} tiles, more than {}; mesh left empty",
                                 tilesWide, tilesHigh, kMaxTiles));
        return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, settings.cellSize, &gw, &gh);
    const int ts = settings.tileSize;
    const int tw = (gw + ts - 1) / ts;
    const int th = (gh + ts - 1) / ts;
    const float tileWorld = float(ts) * settings.cellSize;

    dtTileCacheParams tcparams{};
    dtVcopy(tcparams.orig, bmin);
    tcparams.cs = settings.cellSize;
    tcparams.ch = settings.cellHeight;
    tcparams.width = ts;
    tcparams.height = ts;
    tcparams.walkableHeight = settings.agentHeight;
    tcparams.walkableRadius = settings.agentRadius;
    tcparams.walkableClimb = settings.agentMaxClimb;
    tcparams.maxSimplificationError = 1.3f;
    tcparams.maxTiles = tw * th * kMaxLayersPerTile;
    // A moved box holds a second slot until its old footprint is gone; the
    // pieces of long boxes take spare ones.
    tcparams.maxObstacles = std::min(0xffff, 2 * settings.maxObstacles + kSpareCarvingPieces);

    alloc = std::make_unique<dtTileCacheAlloc>();
    cache = dtAllocTileCache();
    if (!cache || dtStatusFailed(cache->init(&tcparams, alloc.get(), &compressor, &meshProcess))) {
        Log::Warning("navigation: tile cache could not start, mesh left empty");
        Clear();
        return false;
    }

    const int tileBits = std::min(int(dtIlog2(dtNextPow2(unsigned(tw * th * kMaxLayersPerTile)))), 14);
    dtNavMeshParams params{};
    dtVcopy(params.orig, bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Warning("navigation: mesh could not start, mesh left empty");
        Clear();
        return false;
    }

    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            float tmin[3] = {bmin[0] + float(tx) * tileWorld, bmin[1], bmin[2] + float(ty) * tileWorld};
            float tmax[3] = {tmin[0] + tileWorld, bmax[1], tmin[2] + tileWorld};
            if (!BuildTileLayers(source, tx, ty, tmin, tmax)) {
                Log::Warning("navigation: tile could not be baked, mesh left empty");
                Clear();
                return false;
            }
        }
    }
    int polygons = 0;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) cache->buildNavMeshTilesAt(tx, ty, mesh);
    }
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(i);
        if (tile && tile->header) polygons += tile->header->polyCount;
    }
    if (polygons == 0) {
        Log::Warning("navigation: walkable areas too small for the agent radius, mesh left empty");
        Clear();
        return false;
    }

    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kSearchNodes))) {
        Log::Warning("navigation: mesh query could not start, mesh left empty");
        Clear();
        return false;
    }
    built = true;
    ++revision;
    return true;
}

bool NavMesh::BuildTileLayers(const NavMeshSource& source, int tx, int ty, const float* tmin, const float* tmax) {
    rcContext ctx(false);
    const float cs = settings.cellSize;
    const int walkableHeight = int(std::ceil(settings.agentHeight / settings.cellHeight));
    const int walkableClimb = int(std::floor(settings.agentMaxClimb / settings.cellHeight));
    const int walkableRadius = int(std::ceil(settings.agentRadius / cs));
    const int border = walkableRadius + 3;
    const int size = settings.tileSize + 2 * border;

    float hmin[3] = {tmin[0] - float(border) * cs, tmin[1], tmin[2] - float(border) * cs};
    float hmax[3] = {tmax[0] + float(border) * cs, tmax[1], tmax[2] + float(border) * cs};

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavMeshSource::Area& area : source.Areas()) {
        for (const auto& t : area.triangles) {
            if (!TriangleOverlaps(t, hmin, hmax)) continue;
            const int base = int(verts.size() / 3);
            AppendTriangle(t, verts);
            tris.insert(tris.end(), {base, base + 1, base + 2});
            areas.push_back(static_cast<unsigned char>(area.area + 1));
        }
    }
    if (tris.empty()) return true;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, hmin, hmax, cs, settings.cellHeight)) return false;
    if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(), int(areas.size()),
                              *solid, walkableClimb))
        return false;

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) return false;

    // Obstacles are cut before the erosion so that agents keep their radius
    // from them as from the outer edges.
    // A cell is cut when its centre lies inside: an obstacle thinner than a
    // cell could fall between the centres and vanish, so every outline is
    // widened by (a hair under) half a cell, which keeps an unbroken row of
    // centres inside anything thicker than a thousandth of a cell. The hair
    // keeps an edge lying on a cell boundary from taking the next cell too.
    for (const auto& t : source.ObstacleTriangles()) {
        if (!TriangleOverlaps(t, hmin, hmax)) continue;
        float wide[6 * 3];
        Widen(t, 0.4995f * cs, wide);
        rcMarkConvexPolyArea(&ctx, wide, 6, hmin[1], hmax[1], RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) return false;

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *lset)) return false;

    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize)))
            return false;
        if (dtStatusFailed(cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

dtQueryFilter NavMesh::Filter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(unsigned(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

int NavMesh::AreaMaskOf(dtPolyRef ref) const {
    unsigned char area = 0;
    if (!mesh || dtStatusFailed(mesh->getPolyArea(ref, &area))) return 0;
    return 1 << area;
}

bool NavMesh::Snap(const Vector3& position, const dtQueryFilter& filter, dtPolyRef& ref, Vector3& onMesh) const {
    ref = 0;
    if (!built || !Finite(position)) return false;
    const float across = std::max(2.0f * settings.agentRadius, 4.0f * settings.cellSize);
    const float half[3] = {across, settings.agentHeight, across};
    Vector3 nearest;
    if (dtStatusFailed(query->findNearestPoly(Ptr(position), half, &filter, &ref, Ptr(nearest))) || ref == 0) {
        ref = 0;
        return false;
    }
    onMesh = {nearest.x, 0.0f, nearest.z};
    return true;
}

void NavMesh::StraightPath(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                           std::vector<Vector3>& corners) const {
    corners.clear();
    if (count <= 0) return;
    const int maxCorners = count + 2;
    std::vector<Vector3> points(static_cast<size_t>(maxCorners));
    int n = 0;
    query->findStraightPath(Ptr(start), Ptr(end), polys, count, &points[0].x, nullptr, nullptr, &n, maxCorners);
    points.resize(size_t(n));
    for (Vector3& p : points) p.y = 0.0f;
    corners = std::move(points);
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    const dtQueryFilter filter = Filter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!Snap(source, filter, startRef, start) || !Snap(target, filter, endRef, end)) return false;

    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        query->findPath(startRef, endRef, Ptr(start), Ptr(end), &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool partial = polys[count - 1] != endRef;
    if (partial) query->closestPointOnPoly(polys[count - 1], Ptr(end), Ptr(end), nullptr);
    StraightPath(start, end, polys, count, path.corners);
    if (path.corners.empty()) return false;
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    const dtQueryFilter filter = Filter(areaMask);
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!Finite(target) || !Snap(source, filter, startRef, start)) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    float t = 0.0f;
    Vector3 normal;
    dtPolyRef visited[kMaxPathPolys];
    int count = 0;
    query->raycast(startRef, Ptr(start), Ptr(target), &filter, &t, Ptr(normal), visited, &count, kMaxPathPolys);
    const dtPolyRef last = count > 0 ? visited[count - 1] : startRef;
    hit.mask = AreaMaskOf(last);
    if (t == FLT_MAX) {
        hit.position = {target.x, 0.0f, target.z};
        hit.distance = (hit.position - start).Magnitude();
        return false;
    }
    hit.position = start + (target - start) * t;
    hit.position.y = 0.0f;
    hit.normal = normal;
    hit.distance = (hit.position - start).Magnitude();
    hit.hit = true;
    return true;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    if (!built || !Finite(source) || !(maxDistance >= 0)) return false;
    const dtQueryFilter filter = Filter(areaMask);
    const float* p = Ptr(source);
    dtPolyRef ref = 0;
    float nearest[3] = {};
    float best = FLT_MAX;
    // Grow the search cube until the nearest point found lies inside it:
    // then nothing outside can be nearer. Clipping the cube to the mesh
    // bounds loses no polygon and keeps huge distances cheap.
    float half = std::min(maxDistance, std::max(1.0f, float(settings.tileSize) * settings.cellSize));
    for (;;) {
        float qmin[3], qmax[3], center[3], extents[3];
        bool overlaps = true;
        for (int i = 0; i < 3; ++i) {
            // Vertically at least the voxel band the surface lies in.
            const float reach = i == 1 ? std::max(half, settings.cellHeight) : half;
            qmin[i] = std::max(p[i] - reach, bmin[i] - 1.0f);
            qmax[i] = std::min(p[i] + reach, bmax[i] + 1.0f);
            overlaps = overlaps && qmin[i] <= qmax[i];
            center[i] = 0.5f * (qmin[i] + qmax[i]);
            extents[i] = 0.5f * (qmax[i] - qmin[i]);
        }
        if (overlaps) {
            // Every polygon in the cube counts: a fixed buffer would drop
            // some of a large cube's and miss the nearest.
            struct Nearest : dtPolyQuery {
                const dtNavMeshQuery* query;
                const float* p;
                float& best;
                dtPolyRef& ref;
                float* nearest;
                Nearest(const dtNavMeshQuery* q, const float* at, float& b, dtPolyRef& r, float* n)
                    : query(q), p(at), best(b), ref(r), nearest(n) {}
                void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
                    for (int i = 0; i < count; ++i) {
                        float closest[3];
                        query->closestPointOnPoly(refs[i], p, closest, nullptr);
                        closest[1] = 0.0f;
                        const float d = dtVdistSqr(p, closest);
                        if (d < best) {
                            best = d;
                            ref = refs[i];
                            dtVcopy(nearest, closest);
                        }
                    }
                }
            } visit(query, p, best, ref, nearest);
            query->queryPolygons(center, extents, &filter, &visit);
        }
        const float found = std::sqrt(best);
        if (found <= half || half >= maxDistance) break;
        half = std::min(maxDistance, std::max(found, 2.0f * half));
    }
    if (ref == 0 || std::sqrt(best) > maxDistance) return false;
    hit.position = {nearest[0], nearest[1], nearest[2]};
    hit.normal = {0.0f, 1.0f, 0.0f};
    hit.distance = std::sqrt(best);
    hit.mask = AreaMaskOf(ref);
    hit.hit = true;
    return true;
}

void NavMesh::CarvingPieces(const Vector3& center, const Vector3& halfExtents, float yawRadians,
                            std::vector<CarvingPiece>& pieces) const {
    pieces.clear();
    if (!built) return;
    const float r = settings.agentRadius;
    Vector3 widened{std::fabs(halfExtents.x) + r, std::fabs(halfExtents.y), std::fabs(halfExtents.z) + r};
    // The cache visits every tile slot under the box's bounds, so a huge box
    // would stall the frame: trim it, along its own axes, to the circle around
    // the mesh. A box inside that circle stays as it is.
    const double reach = 0.5 * std::hypot(double(bmax[0]) - bmin[0], double(bmax[2]) - bmin[2]) + settings.cellSize;
    const double cosYaw = std::cos(double(yawRadians)), sinYaw = std::sin(double(yawRadians));
    const double axisX[2] = {cosYaw, -sinYaw};  // the box's x and z axes on (x, z)
    const double axisZ[2] = {sinYaw, cosYaw};
    const double toMeshX = 0.5 * (double(bmin[0]) + bmax[0]) - center.x;
    const double toMeshZ = 0.5 * (double(bmin[2]) + bmax[2]) - center.z;
    auto trim = [reach](double meshAt, float& half, double& shift) {
        const double lo = std::max(-double(half), meshAt - reach);
        const double hi = std::min(double(half), meshAt + reach);
        if (lo > hi) return false;
        shift = 0.5 * (lo + hi);
        half = float(0.5 * (hi - lo));
        return true;
    };
    double shiftX = 0.0, shiftZ = 0.0;
    if (!trim(toMeshX * axisX[0] + toMeshZ * axisX[1], widened.x, shiftX) ||
        !trim(toMeshX * axisZ[0] + toMeshZ * axisZ[1], widened.z, shiftZ))
        return;
    const double middleX = center.x + shiftX * axisX[0] + shiftZ * axisZ[0];
    const double middleZ = center.z + shiftX * axisX[1] + shiftZ * axisZ[1];

    // The cache finds a box's tiles under the square of half side 1.41 times
    // its longer half extent. A square under two tiles wide touches at most
    // six tiles where it lies well, one under a tile wide never more than
    // four (on one layer): start near the first and shrink until every
    // piece fits.
    const double tileWorld = double(settings.tileSize) * settings.cellSize;
    double maxHalf = 0.99 * tileWorld / kCacheBoxSquare;
    for (int attempt = 0;; ++attempt) {
        const int nx = int(std::max(1.0, std::ceil(double(widened.x) / maxHalf)));
        const int nz = int(std::max(1.0, std::ceil(double(widened.z) / maxHalf)));
        const Vector3 half{float(double(widened.x) / nx), widened.y, float(double(widened.z) / nz)};
        pieces.clear();
        bool fit = true;
        for (int i = 0; i < nx; ++i) {
            const double along = (2.0 * i + 1.0 - nx) * double(half.x);
            for (int k = 0; k < nz; ++k) {
                const double across = (2.0 * k + 1.0 - nz) * double(half.z);
                CarvingPiece piece;
                piece.center = {float(middleX + along * axisX[0] + across * axisZ[0]), center.y,
                                float(middleZ + along * axisX[1] + across * axisZ[1])};
                piece.halfExtents = half;
                piece.yawRadians = yawRadians;
                dtCompressedTileRef tiles[kMaxCarvedTilesPerBox + 1];
                int count = 0;
                fit = fit && TilesUnder(piece, tiles, count) <= kMaxCarvedTilesPerBox;
                pieces.push_back(piece);
            }
        }
        // Stacked layers can crowd even a small piece: past a quarter tile
        // smaller pieces no longer help.
        if (fit || maxHalf < 0.25 * tileWorld / kCacheBoxSquare) return;
        maxHalf *= 0.8;
    }
}

int NavMesh::TilesUnder(const CarvingPiece& piece, dtCompressedTileRef* tiles, int& count) const {
    // The bounds the cache itself takes for an oriented box.
    const float square = kCacheBoxSquare * std::max(piece.halfExtents.x, piece.halfExtents.z);
    const float lo[3] = {piece.center.x - square, piece.center.y - piece.halfExtents.y, piece.center.z - square};
    const float hi[3] = {piece.center.x + square, piece.center.y + piece.halfExtents.y, piece.center.z + square};
    count = 0;
    cache->queryTiles(lo, hi, tiles, &count, kMaxCarvedTilesPerBox + 1);
    return count;
}

bool NavMesh::FitsRound(const dtCompressedTileRef* tiles, int count) {
    int fresh = 0;
    for (int i = 0; i < count; ++i)
        fresh += std::find(roundTiles.begin(), roundTiles.end(), tiles[i]) == roundTiles.end();
    if (int(roundTiles.size()) + fresh > kMaxTilesPerRound) return false;
    for (int i = 0; i < count; ++i)
        if (std::find(roundTiles.begin(), roundTiles.end(), tiles[i]) == roundTiles.end())
            roundTiles.push_back(tiles[i]);
    return true;
}

dtObstacleRef NavMesh::AddCarving(const CarvingPiece& piece) {
    if (!built) return 0;
    dtCompressedTileRef tiles[kMaxCarvedTilesPerBox + 1];
    int count = 0;
    TilesUnder(piece, tiles, count);
    if (!FitsRound(tiles, std::min(count, kMaxCarvedTilesPerBox))) return 0;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(cache->addBoxObstacle(Ptr(piece.center), Ptr(piece.halfExtents), piece.yawRadians, &ref)))
        return 0;
    carvingPending = true;
    return ref;
}

bool NavMesh::RemoveCarving(dtObstacleRef ref) {
    if (!built) return true;
    const dtTileCacheObstacle* ob = cache->getObstacleByRef(ref);
    if (!ob) return true;
    if (!FitsRound(ob->touched, ob->ntouched)) return false;
    const dtStatus status = cache->removeObstacle(ref);
    if (dtStatusFailed(status)) return !dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    carvingPending = true;
    return true;
}

bool NavMesh::UpdateCarving(int maxTileRebuilds) {
    if (!built) return true;
    for (int i = 0; i < maxTileRebuilds && carvingPending; ++i) {
        bool upToDate = false;
        cache->update(0.0f, mesh, &upToDate);
        ++revision;
        carvingPending = !upToDate;
    }
    // Caught up: the next requests start a new round of rebuilds.
    if (!carvingPending) roundTiles.clear();
    return !carvingPending;
}

}  // namespace engine::nav
