/*
 * Turns the obstacles of a scene into carvings of its mesh and advances them together with the
 * agents. SyncObstacles compares each obstacle's wanted box with the one last carved, sends the
 * difference to the mesh as add and remove requests, and keeps refused requests for later calls.
 * Update does this once per frame, then rebuilds a limited number of tiles and moves the agents;
 * FlushCarving repeats the two carving steps until nothing is left or nothing more is taken.
 * Stored piece references belong to one mesh generation and are discarded after a new bake.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    // Each obstacle is allocated on its own, so the returned reference stays valid when the vector
    // grows.
    obstacles.push_back(std::unique_ptr<NavObstacle>(new NavObstacle()));
    return *obstacles.back();
}

void NavWorld::DestroyObstacle(NavObstacle& obstacle) {
    auto it = std::find_if(obstacles.begin(), obstacles.end(), [&](const auto& o) { return o.get() == &obstacle; });
    if (it == obstacles.end()) return;
    // References from an earlier bake mean nothing to the current mesh, so they are queued only if
    // the generations match.
    if (obstacleGeneration == mesh.Generation())
        removals.insert(removals.end(), obstacle.pieces.begin(), obstacle.pieces.end());
    obstacles.erase(it);
}

size_t NavWorld::SyncObstacles(float dt) {
    if (obstacleGeneration != mesh.Generation()) {
        // A new bake knows none of the old carvings.
        obstacleGeneration = mesh.Generation();
        removals.clear();
        for (auto& o : obstacles) {
            o->placed = false;
            o->pieces.clear();
            o->waiting.clear();
        }
    }
    removals.erase(
        std::remove_if(removals.begin(), removals.end(), [&](dtObstacleRef ref) { return mesh.RemoveCarving(ref); }),
        removals.end());
    size_t left = removals.size();
    int carving = 0;
    // The limit counts obstacles, not pieces. A place freed during this pass can be taken by an
    // obstacle later in the list.
    for (const auto& o : obstacles) carving += o->placed;
    for (auto& owned : obstacles) {
        NavObstacle& o = *owned;
        // FlushCarving passes zero, which leaves the velocity as it was and avoids dividing by
        // zero.
        if (dt > 0.0f) {
            o.velocity = o.seen ? (o.center - o.lastCenter) * (1.0f / dt) : Vector3{};
            o.lastCenter = o.center;
            o.seen = true;
        }
        const bool usable = Finite(o.center) && Finite(o.size) && std::isfinite(o.yaw);
        if (!usable && !o.unusable)
            Log::Warning("navigation: carving box with a figure that is not finite does not carve");
        // NaN is unequal even to itself, so such a box would look changed on each call; it is
        // treated as unwanted instead.
        o.unusable = !usable;
        const bool wanted = o.enabled && o.carving && mesh.IsBuilt() && usable;
        const bool same = o.carvedCenter == o.center && o.carvedSize == o.size && o.carvedYaw == o.yaw;
        if (o.placed && (!wanted || !same)) {
            o.waiting.clear();
            o.pieces.erase(std::remove_if(o.pieces.begin(), o.pieces.end(),
                                          [&](dtObstacleRef ref) { return mesh.RemoveCarving(ref); }),
                           o.pieces.end());
            if (!o.pieces.empty()) {  // the cache is full: the rest next frame
                ++left;
                continue;
            }
            o.placed = false;
            --carving;
        }
        if (!wanted) o.refused = false;
        if (!o.placed && wanted) {
            if (carving >= mesh.Settings().maxObstacles) {
                if (!o.refused)
                    Log::Warning("navigation: more carving obstacles than maxObstacles, one does not carve");
                // Refused obstacles stay out of the returned count, so FlushCarving does not wait
                // for them.
                o.refused = true;
                continue;
            }
            mesh.CarvingPieces(o.center, o.size * 0.5f, o.yaw * std::numbers::pi_v<float> / 180.0f, o.waiting);
            if (o.waiting.empty()) continue;  // misses the mesh: tried again next frame
            o.placed = true;
            ++carving;
            o.refused = false;
            o.carvedCenter = o.center;
            o.carvedSize = o.size;
            o.carvedYaw = o.yaw;
        }
        // Pieces the cache cannot take this frame follow in later ones.
        size_t added = 0;
        for (; added < o.waiting.size(); ++added) {
            const dtObstacleRef ref = mesh.AddCarving(o.waiting[added]);
            if (ref == 0) break;
            o.pieces.push_back(ref);
        }
        // Drops the accepted front part: with three pieces and two taken, one stays and adds 1 to
        // the count.
        o.waiting.erase(o.waiting.begin(), o.waiting.begin() + std::ptrdiff_t(added));
        left += o.waiting.size();
    }
    return left;
}

void NavWorld::Update(float dt) {
    SyncObstacles(dt);
    mesh.UpdateCarving(kCarvingTilesPerFrame);
    crowd.Update(dt);
}

void NavWorld::FlushCarving() {
    size_t left = SyncObstacles(0.0f);
    for (;;) {
        const bool done = mesh.UpdateCarving(kCarvingTilesPerFrame);
        if (done && left == 0) break;
        const size_t before = left;
        left = SyncObstacles(0.0f);
        // Caught up and still nothing taken: the cache has no room for them.
        if (done && left == before) break;
    }
}

}  // namespace engine::nav
