/*
 * Finds a point an agent can actually walk to and stops agents, translating between 2D game
 * coordinates and the navigation plane, where 2D y is stored as z.
 */
#include "game/content/Extensions.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace {

engine::Vector3 OnPlane(engine::Vector2 point) { return {point.x, 0.0f, point.y}; }
engine::Vector2 FromPlane(const engine::Vector3& point) { return {point.x, point.z}; }

}  // namespace

// Tries the path to the point itself, then to the nearest mesh point within twice the agent's
// speed, and finally settles for the agent's own position. The last corner is where the path
// really ends, which may be short of the request.
engine::Vector2 Extensions::NearestValidDestination(const engine::nav::NavAgent& agent,
                                                    const engine::nav::NavMesh& mesh, engine::Vector2 destination) {
    engine::nav::NavMeshPath path;
    if (agent.CalculatePath(OnPlane(destination), path) && !path.corners.empty()) return FromPlane(path.corners.back());
    engine::nav::NavMeshHit hit;
    if (mesh.SamplePosition(OnPlane(destination), hit, agent.Speed() * 2.0f, engine::nav::kAllAreas) &&
        agent.CalculatePath(hit.position, path) && !path.corners.empty())
        return FromPlane(path.corners.back());
    return FromPlane(agent.Position());
}

void Extensions::ResetMovement(engine::nav::NavAgent& agent) {
    agent.ResetPath();
    agent.SetVelocity(engine::Vector3{});
}
