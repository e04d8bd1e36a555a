#pragma once

#include "engine/core/Vector2.h"
#include "engine/nav/NavMeshHit.h"
#include "game/actors/NavMeshHit2D.h"

namespace engine {
class Scene;
}

// Mesh queries of the 2D world over the scene's navigation mesh.
struct NavMesh2D {
    // True when the straight walk is blocked, with where; otherwise false and
    // hit all zero.
    static bool Raycast(engine::Scene& scene, engine::Vector2 source, engine::Vector2 target, NavMeshHit2D& hit,
                        int areaMask = engine::nav::kAllAreas);
    // The mesh point nearest to source within maxDistance; otherwise false
    // and hit all zero.
    static bool SamplePosition(engine::Scene& scene, engine::Vector2 source, NavMeshHit2D& hit, float maxDistance,
                               int areaMask = engine::nav::kAllAreas);
};
