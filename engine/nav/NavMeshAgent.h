#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshPath.h"

namespace engine::nav {

class SceneNavigation;

// The engine's agent on the mesh of its scene: while enabled it has an agent
// in the scene's crowd, placed where its object stands, and the object
// follows the agent each frame. Disabled it has none: settings are kept,
// the path is lost, and it is placed again where its object stands when
// enabled once more. See NavAgent for what each property does.
class NavMeshAgent : public Component {
public:
    Vector3 Destination() const;
    bool SetDestination(Vector3 target);
    Vector3 Velocity() const;
    void SetVelocity(Vector3 value);

    float Speed() const { return Current().speed; }
    void SetSpeed(float value) { Put(&NavAgentParams::speed, value); }
    float AngularSpeed() const { return Current().angularSpeed; }
    void SetAngularSpeed(float value) { Put(&NavAgentParams::angularSpeed, value); }
    float Acceleration() const { return Current().acceleration; }
    void SetAcceleration(float value) { Put(&NavAgentParams::acceleration, value); }
    float StoppingDistance() const { return Current().stoppingDistance; }
    void SetStoppingDistance(float value) { Put(&NavAgentParams::stoppingDistance, value); }
    bool AutoBraking() const { return Current().autoBraking; }
    void SetAutoBraking(bool value) { Put(&NavAgentParams::autoBraking, value); }
    float Radius() const { return Current().radius; }
    void SetRadius(float value) { Put(&NavAgentParams::radius, value); }
    ObstacleAvoidanceType ObstacleAvoidance() const { return Current().obstacleAvoidanceType; }
    void SetObstacleAvoidance(ObstacleAvoidanceType value) { Put(&NavAgentParams::obstacleAvoidanceType, value); }
    int AvoidancePriority() const { return Current().avoidancePriority; }
    void SetAvoidancePriority(int value) { Put(&NavAgentParams::avoidancePriority, value); }
    bool AutoRepath() const { return Current().autoRepath; }
    void SetAutoRepath(bool value) { Put(&NavAgentParams::autoRepath, value); }
    bool IsStopped() const;
    void SetStopped(bool value);

    bool HasPath() const { return agent && agent->HasPath(); }
    bool PathPending() const { return agent && agent->PathPending(); }
    float RemainingDistance() const { return agent ? agent->RemainingDistance() : 0.0f; }
    bool IsOnNavMesh() const { return agent && agent->IsOnNavMesh(); }
    bool IsPathStale() const { return agent && agent->IsPathStale(); }
    NavMeshPathStatus PathStatus() const;
    NavMeshPath Path() const;
    // Where the agent is (the object follows it once per frame).
    Vector3 Position() const;

    void ResetPath();
    // On success the object moves to the agent's new place.
    bool Warp(Vector3 target);
    // Brings the agent (and the object) back to `target`, keeping its walk.
    bool PlaceAt(Vector3 target);
    bool CalculatePath(Vector3 target, NavMeshPath& path) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SceneNavigation;

    const NavAgentParams& Current() const { return agent ? agent->Params() : params; }
    template <typename T>
    void Put(T NavAgentParams::*field, T value) {
        NavAgentParams changed = Current();
        changed.*field = value;
        changed.Clamp();
        if (agent)
            agent->SetParams(changed);
        else
            params = changed;
    }
    void CopyPositionToObject();

    NavAgent* agent = nullptr;
    SceneNavigation* navigation = nullptr;
    NavAgentParams params;
    bool stopped = false;
};

}  // namespace engine::nav
