#pragma once

#include <cstdint>

#include <DetourLocalBoundary.h>
#include <DetourPathCorridor.h>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshPath.h"

namespace engine::nav {

class NavCrowd;

enum class ObstacleAvoidanceType : int {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

// Settings an agent starts with.
struct NavAgentParams {
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second; the plane game never turns by it
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
    int avoidancePriority = 50;  // 0 most important; an agent gives way only to 0..its own
    bool autoRepath = true;

    // Brings every figure into its range: speed, acceleration and stopping
    // distance at least 0, radius at least 0.01, priority 0..99; a figure
    // that is not finite takes its default.
    void Clamp();
};

// One walker on the mesh, advanced by its crowd each frame. Paths are found
// asynchronously under the crowd's iteration budget: `PathPending` holds
// until the search is done, and a path the agent had keeps being walked.
class NavAgent {
public:
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;

    // The point (on the mesh) the agent walks to. Setting it fails with a
    // warning when the agent is off the mesh or the point is not near the
    // mesh; the agent then stops with an invalid path status.
    Vector3 Destination() const { return destination; }
    bool SetDestination(const Vector3& target);

    // Setting the velocity moves the agent by it in the next update, with no
    // steering; afterwards steering takes over again from that velocity
    // (without a path it brakes to a halt at its acceleration). A velocity
    // that is not finite is ignored with a warning.
    Vector3 Velocity() const { return velocity; }
    void SetVelocity(const Vector3& value);

    float Speed() const { return params.speed; }
    void SetSpeed(float value) { Set(params.speed, value); }
    float AngularSpeed() const { return params.angularSpeed; }
    void SetAngularSpeed(float value) { Set(params.angularSpeed, value); }
    float Acceleration() const { return params.acceleration; }
    void SetAcceleration(float value) { Set(params.acceleration, value); }
    float StoppingDistance() const { return params.stoppingDistance; }
    void SetStoppingDistance(float value) { Set(params.stoppingDistance, value); }
    bool AutoBraking() const { return params.autoBraking; }
    void SetAutoBraking(bool value) { params.autoBraking = value; }
    float Radius() const { return params.radius; }
    void SetRadius(float value) { Set(params.radius, value); }
    ObstacleAvoidanceType ObstacleAvoidance() const { return params.obstacleAvoidanceType; }
    void SetObstacleAvoidance(ObstacleAvoidanceType value) { params.obstacleAvoidanceType = value; }
    int AvoidancePriority() const { return params.avoidancePriority; }
    void SetAvoidancePriority(int value) { Set(params.avoidancePriority, value); }
    bool AutoRepath() const { return params.autoRepath; }
    void SetAutoRepath(bool value) { params.autoRepath = value; }
    // A stopped agent keeps its path but does not follow it.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool value) { stopped = value; }
    const NavAgentParams& Params() const { return params; }
    void SetParams(const NavAgentParams& value) {
        params = value;
        params.Clamp();
    }

    bool HasPath() const { return hasPath; }
    bool PathPending() const { return pending; }
    // Along the path's corners; 0 without a path.
    float RemainingDistance() const;
    bool IsOnNavMesh() const { return posRef != 0; }
    // The mesh changed under the path and the agent may not re-path.
    bool IsPathStale() const { return stale; }
    NavMeshPathStatus PathStatus() const { return status; }
    // The current path from the agent's position.
    NavMeshPath Path() const;
    Vector3 Position() const { return position; }

    void ResetPath();
    // Clears the path and puts the agent at the mesh point under `target`;
    // false with a warning, the agent unmoved, when the point is off the mesh.
    bool Warp(const Vector3& target);
    // Puts the agent back at the mesh point under `target` (its object was
    // held elsewhere), keeping velocity and destination; a path is searched
    // again from there. False, the agent unmoved, off the mesh.
    bool PlaceAt(const Vector3& target);
    // Synchronous path from the agent to `target`, as NavMesh::CalculatePath.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

private:
    friend class NavCrowd;
    friend class NavPathQueue;

    NavAgent(NavCrowd& crowd, const NavAgentParams& params);
    template <typename T>
    void Set(T& field, T value) {
        field = value;
        params.Clamp();
    }
    void ClearPath();
    void RequestPath();
    // Slides the end of the path it has to the destination when the walk
    // there stays in sight of the mesh; false when a search is needed.
    bool FollowTarget();

    NavCrowd& crowd;
    size_t index = 0;
    NavAgentParams params;
    Vector3 position;
    Vector3 velocity;
    Vector3 desiredVelocity;
    Vector3 destination;
    dtPolyRef posRef = 0;
    dtPolyRef targetRef = 0;
    dtPathCorridor corridor;
    NavMeshPathStatus status = NavMeshPathStatus::PathComplete;
    bool hasPath = false;
    bool pending = false;
    bool stale = false;
    bool stopped = false;
    bool velocitySet = false;
    bool queued = false;
    uint64_t queueTicket = 0;
    int searchFailures = 0;
    // Where the running search started from and what it searches for.
    Vector3 searchStart;
    Vector3 searchTarget;
    dtPolyRef searchTargetRef = 0;
    // Remaining distance, walked once per crowd update at most.
    mutable float remaining = 0.0f;
    mutable bool remainingKnown = false;
    // Steering figures of the current frame.
    bool endInView = false;
    float distanceToEnd = 0.0f;
    Vector3 nextCorner;
    bool nextIsEnd = false;
    // The corridor and second corner the last shortcut was looked for from.
    bool SightChecked(const float* corners, int count) const;
    void NoteSightChecked(const float* corners, int count);
    dtPolyRef sightFirst = 0;
    int sightCount = -1;
    Vector3 sightCorner;
    // Last: only avoidance reads it, and steering reads all that comes before.
    dtLocalBoundary boundary;
};

}  // namespace engine::nav
