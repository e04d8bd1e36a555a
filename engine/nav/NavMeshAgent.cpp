/*
 * Ties a component to an agent in its scene's crowd and keeps the two in step over enabling and
 * disabling. While `agent` is set, calls go to it; otherwise getters fall back on the kept fields,
 * the object's transform or fixed values. OnDisable saves the agent's settings into those fields,
 * and OnEnable builds the next agent from them.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/SceneNavigation.h"

namespace engine::nav {

void NavMeshAgent::OnEnable() {
    navigation = &SceneNavigation::Of(GetScene());
    agent = &navigation->Crowd().CreateAgent(GetTransform().Position(), params);
    agent->SetStopped(stopped);
    navigation->Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (!agent) return;
    // Read back before DestroyAgent, since changes made while enabled went to the agent alone and
    // the fields here are out of date.
    params = agent->Params();
    stopped = agent->IsStopped();
    navigation->Remove(*this);
    navigation->Crowd().DestroyAgent(*agent);
    agent = nullptr;
}

void NavMeshAgent::CopyPositionToObject() {
    // Needs a live agent. While that agent is off the mesh, the object keeps its own place.
    if (agent->IsOnNavMesh()) GetTransform().SetPosition(agent->Position());
}

Vector3 NavMeshAgent::Destination() const { return agent ? agent->Destination() : GetTransform().Position(); }

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!agent) {
        Log::Warning("navigation: SetDestination needs an enabled agent", Name());
        return false;
    }
    return agent->SetDestination(target);
}

Vector3 NavMeshAgent::Velocity() const { return agent ? agent->Velocity() : Vector3{}; }

void NavMeshAgent::SetVelocity(Vector3 value) {
    if (agent) agent->SetVelocity(value);
}

bool NavMeshAgent::IsStopped() const { return agent ? agent->IsStopped() : stopped; }

void NavMeshAgent::SetStopped(bool value) {
    if (agent)
        agent->SetStopped(value);
    else
        stopped = value;
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return agent ? agent->PathStatus() : NavMeshPathStatus::PathComplete;
}

NavMeshPath NavMeshAgent::Path() const {
    if (agent) return agent->Path();
    NavMeshPath none;
    // A default path is PathInvalid; without an agent this one reports PathComplete with no
    // corners, in line with PathStatus.
    none.status = PathStatus();
    return none;
}

Vector3 NavMeshAgent::Position() const { return agent ? agent->Position() : GetTransform().Position(); }

void NavMeshAgent::ResetPath() {
    if (agent) agent->ResetPath();
}

bool NavMeshAgent::Warp(Vector3 target) {
    if (!agent || !agent->Warp(target)) return false;
    // Taken from the agent, not from `target`, so the object stands exactly where the agent ended
    // up.
    GetTransform().SetPosition(agent->Position());
    return true;
}

bool NavMeshAgent::PlaceAt(Vector3 target) {
    if (!agent || !agent->PlaceAt(target)) return false;
    GetTransform().SetPosition(agent->Position());
    return true;
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
    if (agent) return agent->CalculatePath(target, path);
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    return false;
}

}  // namespace engine::nav
