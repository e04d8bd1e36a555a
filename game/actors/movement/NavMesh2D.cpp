/*
 * Answers 2D navigation queries by lifting the points onto the engine's navigation plane, asking
 * the scene's mesh there and projecting the result back. Both queries finish in Answer, which
 * fills the caller's hit.
 */
#include "game/actors/movement/NavMesh2D.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/SceneNavigation.h"
#include "game/actors/NavMeshUtils2D.h"

namespace {

// Overwrites hit in both cases, so a hit reused from an earlier query keeps no old values after a
// miss.
bool Answer(bool found, const engine::nav::NavMeshHit& hit3, NavMeshHit2D& hit) {
    hit = found ? NavMeshHit2D{NavMeshUtils2D::ProjectTo2D(hit3.position), NavMeshUtils2D::ProjectTo2D(hit3.normal),
                               hit3.distance, hit3.mask, hit3.hit}
                : NavMeshHit2D{};
    return found;
}

}  // namespace

bool NavMesh2D::Raycast(engine::Scene& scene, engine::Vector2 source, engine::Vector2 target, NavMeshHit2D& hit,
                        int areaMask) {
    engine::nav::NavMeshHit hit3;
    // True means the way is blocked, so a clear walk is the case that leaves hit zeroed.
    const bool blocked = engine::nav::SceneNavigation::Of(scene).Mesh().Raycast(
        NavMeshUtils2D::ProjectTo3D(source), NavMeshUtils2D::ProjectTo3D(target), hit3, areaMask);
    return Answer(blocked, hit3, hit);
}

bool NavMesh2D::SamplePosition(engine::Scene& scene, engine::Vector2 source, NavMeshHit2D& hit, float maxDistance,
                               int areaMask) {
    engine::nav::NavMeshHit hit3;
    const bool found = engine::nav::SceneNavigation::Of(scene).Mesh().SamplePosition(
        NavMeshUtils2D::ProjectTo3D(source), hit3, maxDistance, areaMask);
    return Answer(found, hit3, hit);
}
