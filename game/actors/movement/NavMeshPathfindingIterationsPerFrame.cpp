/*
 * Applies the configured path-finding budget to the scene's crowd once, in OnCreate; a later
 * change of the field has no effect on the crowd.
 */
#include "game/actors/movement/NavMeshPathfindingIterationsPerFrame.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/SceneNavigation.h"

void NavMeshPathfindingIterationsPerFrame::DeclareFields(engine::FieldTable& fields) {
    fields.Field("iterations", &NavMeshPathfindingIterationsPerFrame::iterations);
}

void NavMeshPathfindingIterationsPerFrame::OnCreate() {
    engine::nav::NavCrowd& crowd = engine::nav::SceneNavigation::Of(GetScene()).Crowd();
    // Logged before the call below, while the crowd still holds the old budget.
    engine::Log::Info("Setting NavMesh Pathfinding Iterations Per Frame from " +
                      std::to_string(crowd.PathfindingIterationsPerFrame()) + " to " + std::to_string(iterations));
    crowd.SetPathfindingIterationsPerFrame(iterations);
}
