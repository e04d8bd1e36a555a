#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::nav {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

NavWorld::NavWorld() : crowd(mesh) {}

NavWorld::~NavWorld() = default;

bool NavWorld::Build(const NavMeshSource& source) {
    const bool ok = mesh.Build(source);
    crowd.Reattach();
    FlushCarving();
    return ok;
}

NavObstacle& NavWorld::CreateObstacle() {
    obstacles.push_back(std::unique_ptr<NavObstacle>(new NavObstacle()));
    return *obstacles.back();
}

void NavWorld::DestroyObstacle(NavObstacle& obstacle) {
    auto it = std::find_if(obstacles.begin(), obstacles.end(),
                           [&](const auto& o) { return o.get() == &obstacle; });
    if (it == obstacles.end()) return;
    if (obstacle.ref != 0 && obstacleGeneration == mesh.Generation()) removals.push_back(obstacle.ref);
    obstacles.erase(it);
}

void NavWorld::SyncObstacles(float dt) {
    if (obstacleGeneration != mesh.Generation()) {
        // A new bake knows none of the old carvings.
        obstacleGeneration = mesh.Generation();
        removals.clear();
        for (auto& o : obstacles) o->ref = 0;
    }
    removals.erase(std::remove_if(removals.begin(), removals.end(),
                                  [&](dtObstacleRef ref) { return mesh.RemoveCarving(ref); }),
                   removals.end());
    int carving = 0;
    for (const auto& o : obstacles) carving += o->ref != 0;
    for (auto& owned : obstacles) {
        NavObstacle& o = *owned;
        if (dt > 0.0f) {
            o.velocity = o.seen ? (o.center - o.lastCenter) * (1.0f / dt) : Vector3{};
            o.lastCenter = o.center;
            o.seen = true;
        }
        const bool usable = Finite(o.center) && Finite(o.size) && std::isfinite(o.yaw);
        if (!usable && !o.unusable)
            Log::Warning("navigation: carving box with a figure that is not finite does not carve");
        o.unusable = !usable;
        const bool wanted = o.enabled && o.carving && mesh.IsBuilt() && usable;
        const bool same = o.carvedCenter == o.center && o.carvedSize == o.size && o.carvedYaw == o.yaw;
        if (o.ref != 0 && (!wanted || !same)) {
            if (!mesh.RemoveCarving(o.ref)) continue;  // queue full: next frame
            o.ref = 0;
            --carving;
        }
        if (!wanted) o.refused = false;
        if (o.ref == 0 && wanted) {
            if (carving >= mesh.Settings().maxObstacles) {
                if (!o.refused)
                    Log::Warning("navigation: more carving obstacles than maxObstacles, one does not carve");
                o.refused = true;
                continue;
            }
            // 0 while the cache's queue is full or the box misses the mesh:
            // tried again next frame.
            int tiles = 0;
            o.ref = mesh.AddCarving(o.center, o.size * 0.5f, o.yaw * std::numbers::pi_v<float> / 180.0f,
                                    &tiles);
            if (o.ref != 0) {
                const bool tooWide = tiles > NavMesh::kMaxCarvedTilesPerBox;
                if (tooWide && !o.tooWide)
                    Log::Warning(fmt::format("navigation: carving box covers {} tiles, more than the {} "
                                             "carved per box; the rest stays walkable",
                                             tiles, NavMesh::kMaxCarvedTilesPerBox));
                o.tooWide = tooWide;
                ++carving;
                o.refused = false;
                o.carvedCenter = o.center;
                o.carvedSize = o.size;
                o.carvedYaw = o.yaw;
            }
        }
    }
}

void NavWorld::Update(float dt) {
    SyncObstacles(dt);
    mesh.UpdateCarving(kCarvingTilesPerFrame);
    crowd.Update(dt);
}

void NavWorld::FlushCarving() {
    SyncObstacles(0.0f);
    while (!mesh.UpdateCarving(kCarvingTilesPerFrame)) SyncObstacles(0.0f);
}

}  // namespace engine::nav
