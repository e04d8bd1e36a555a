#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/nav/NavAgent.h"
#include "game/actors/NavMeshPath2D.h"

namespace engine {
class GameObject;
}
namespace engine::nav {
class NavMeshAgent;
}
namespace engine::physics {
class Body2D;
class Collider2D;
}  // namespace engine::physics

// The 2D navigation agent of every actor: drives a hidden engine agent on the
// plane (x, 0, y) and copies its position back to the object at (x, y, 0).
class NavMeshAgent2D : public engine::Component {
public:
    // Only the values the hidden agent starts with; afterwards every property
    // reads and writes the hidden agent.
    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    bool _autoBraking = true;
    float _radius = 0.5f;
    engine::nav::ObstacleAvoidanceType _quality = engine::nav::ObstacleAvoidanceType::NoObstacleAvoidance;
    int _priority = 50;
    bool _autoRepath = true;

    engine::nav::NavMeshAgent* agent = nullptr;
    engine::physics::Body2D* rigidbody2D = nullptr;
    engine::physics::Collider2D* collider2D = nullptr;

    static void DeclareFields(engine::FieldTable& fields);

    engine::Vector2 destination() const;
    void SetDestination(engine::Vector2 value);
    engine::Vector2 velocity() const;
    void SetVelocity(engine::Vector2 value);
    float speed() const;
    void SetSpeed(float value);
    float angularSpeed() const;
    void SetAngularSpeed(float value);
    float acceleration() const;
    void SetAcceleration(float value);
    float stoppingDistance() const;
    void SetStoppingDistance(float value);
    bool autoBraking() const;
    void SetAutoBraking(bool value);
    float radius() const;
    void SetRadius(float value);
    engine::nav::ObstacleAvoidanceType obstacleAvoidanceType() const;
    void SetObstacleAvoidanceType(engine::nav::ObstacleAvoidanceType value);
    int avoidancePriority() const;
    void SetAvoidancePriority(int value);
    bool autoRepath() const;
    void SetAutoRepath(bool value);
    bool isStopped() const;
    void SetIsStopped(bool value);
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const;
    bool isOnNavMesh() const;
    bool isPathStale() const;
    engine::nav::NavMeshPathStatus pathStatus() const;
    NavMeshPath2D path() const;
    engine::Vector2 truePosition() const;

    void ResetPath();
    // The object moves only when the hidden agent's warp succeeds.
    bool Warp(engine::Vector2 v);
    // Raised after each successful Warp: the player's movement check starts
    // again from where the server put it.
    std::function<void()> onWarped;
    // On success fills path (corners and status); otherwise leaves it untouched.
    bool CalculatePath(engine::Vector2 target, NavMeshPath2D& path) const;
    // When the object stands farther from its agent than its size allows
    // (2D physics stopped it), the agent stops and is brought back to it.
    bool IsStuck();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Tick() override;
    void LateTick() override;

private:
    void CopyAgentPosition();

    engine::Handle<engine::GameObject> hidden;
};
