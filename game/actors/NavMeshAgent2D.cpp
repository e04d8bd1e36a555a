/*
 * Lets an object on the 2D plane be steered by a navigation agent that lives on a separate hidden
 * object in the 3D navigation plane. OnCreate builds that object and passes the start values on;
 * Tick and LateTick copy the agent's position back. The properties forward to the agent, and
 * points and vectors are projected on the way in and out. They use the agent pointer without a
 * check, so they may be called only between OnCreate and OnDestroy.
 */
#include "game/actors/NavMeshAgent2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "game/actors/NavMeshUtils2D.h"

using engine::Vector2;

namespace {

// Keeps the corner order and carries the status over, so a caller can still see what kind of path
// it got.
NavMeshPath2D ToPath2D(const engine::nav::NavMeshPath& path) {
    NavMeshPath2D result;
    result.status = path.status;
    for (const engine::Vector3& corner : path.corners) result.corners.push_back(NavMeshUtils2D::ProjectTo2D(corner));
    return result;
}

}  // namespace

// Lists only the start values. The agent, body and collider pointers are left out because OnCreate
// fills them at run time.
void NavMeshAgent2D::DeclareFields(engine::FieldTable& fields) {
    fields.Field("_speed", &NavMeshAgent2D::_speed);
    fields.Field("_angularSpeed", &NavMeshAgent2D::_angularSpeed);
    fields.Field("_acceleration", &NavMeshAgent2D::_acceleration);
    fields.Field("_stoppingDistance", &NavMeshAgent2D::_stoppingDistance);
    fields.Field("_autoBraking", &NavMeshAgent2D::_autoBraking);
    fields.Field("_radius", &NavMeshAgent2D::_radius);
    fields.Field("_quality", &NavMeshAgent2D::_quality);
    fields.Field("_priority", &NavMeshAgent2D::_priority);
    fields.Field("_autoRepath", &NavMeshAgent2D::_autoRepath);
}

void NavMeshAgent2D::OnCreate() {
    engine::GameObject& object = GetGameObject();
    engine::GameObject& agentObject = GetScene().CreateObject("NAVIGATION2D_AGENT");
    // Placed before the agent component is added, so the agent begins where the object stands: an
    // object at (2, 3) puts it at (2, 0, 3).
    agentObject.GetTransform().SetPosition(NavMeshUtils2D::ProjectTo3D(GetTransform().Position().XY()));
    hidden = engine::Handle<engine::GameObject>(agentObject);
    agent = &agentObject.AddComponent<engine::nav::NavMeshAgent>();
    // Body and collider are optional and looked up once. Either may be null, which the methods
    // below check, and one added later goes unnoticed.
    rigidbody2D = object.GetComponent<engine::physics::Body2D>();
    collider2D = object.GetComponent<engine::physics::Collider2D>();
    agent->SetSpeed(_speed);
    agent->SetAngularSpeed(_angularSpeed);
    agent->SetAcceleration(_acceleration);
    agent->SetStoppingDistance(_stoppingDistance);
    agent->SetAutoBraking(_autoBraking);
    agent->SetRadius(_radius);
    agent->SetObstacleAvoidance(_quality);
    agent->SetAvoidancePriority(_priority);
    agent->SetAutoRepath(_autoRepath);
}

void NavMeshAgent2D::OnEnable() {
    // The check covers a call while no agent exists, such as after OnDestroy has cleared the
    // pointer.
    if (agent) agent->SetEnabled(true);
}

void NavMeshAgent2D::OnDisable() {
    if (agent) agent->SetEnabled(false);
}

void NavMeshAgent2D::OnDestroy() {
    // Goes through the handle because the hidden object may already be gone, for instance when the
    // scene removed it first. Clearing the raw pointer keeps the enable hooks from touching a dead
    // agent.
    if (engine::GameObject* object = hidden.Get()) GetScene().Destroy(*object);
    agent = nullptr;
}

// Actors carry no body or a kinematic one: our physics has no collision
// response, so the object always follows its agent and a non-kinematic
// body (moved by the physics step toward the agent) never occurs.
void NavMeshAgent2D::CopyAgentPosition() {
    if (rigidbody2D && !rigidbody2D->IsKinematic()) return;
    Vector2 at = truePosition();
    // Height is forced to 0, so a z value given to the object is lost at the next copy.
    GetTransform().SetPosition({at.x, at.y, 0.0f});
}

void NavMeshAgent2D::Tick() {
    // Copying first matters: without a body, or with a kinematic one, object and agent then
    // coincide, and the stuck check measures a distance of 0.
    CopyAgentPosition();
    IsStuck();
}

// Copies a second time so that a move of the agent between Tick and LateTick reaches the object
// within the same frame.
void NavMeshAgent2D::LateTick() { CopyAgentPosition(); }

bool NavMeshAgent2D::IsStuck() {
    // The tolerance is 2 without a collider. With extents of 0.5 and 0.8 it becomes 2 * 0.8 = 1.6,
    // and a distance equal to it does not yet count as stuck.
    float threshold = 2.0f;
    if (collider2D) {
        engine::physics::Bounds bounds = collider2D->GetBounds();
        threshold = 2.0f * std::max(bounds.extents.x, bounds.extents.y);
    }
    Vector2 position = GetTransform().Position().XY();
    if (Vector2::Distance(position, truePosition()) <= threshold) return false;
    // More than a query: the path is dropped before the agent is put back, so it does not set off
    // again along the old route.
    agent->ResetPath();
    agent->PlaceAt(NavMeshUtils2D::ProjectTo3D(position));
    engine::Log::Info("stopped agent because of collision in 2D plane");
    return true;
}

Vector2 NavMeshAgent2D::destination() const { return NavMeshUtils2D::ProjectTo2D(agent->Destination()); }
// Projection moves y into the third axis: (3, 4) becomes (3, 0, 4).
void NavMeshAgent2D::SetDestination(Vector2 value) { agent->SetDestination(NavMeshUtils2D::ProjectTo3D(value)); }
Vector2 NavMeshAgent2D::velocity() const { return NavMeshUtils2D::ProjectTo2D(agent->Velocity()); }
void NavMeshAgent2D::SetVelocity(Vector2 value) { agent->SetVelocity(NavMeshUtils2D::ProjectTo3D(value)); }
// Scalars such as speed, radius and distances pass through unconverted, because the projection
// only swaps axes and keeps lengths.
float NavMeshAgent2D::speed() const { return agent->Speed(); }
void NavMeshAgent2D::SetSpeed(float value) { agent->SetSpeed(value); }
float NavMeshAgent2D::angularSpeed() const { return agent->AngularSpeed(); }
void NavMeshAgent2D::SetAngularSpeed(float value) { agent->SetAngularSpeed(value); }
float NavMeshAgent2D::acceleration() const { return agent->Acceleration(); }
void NavMeshAgent2D::SetAcceleration(float value) { agent->SetAcceleration(value); }
float NavMeshAgent2D::stoppingDistance() const { return agent->StoppingDistance(); }
void NavMeshAgent2D::SetStoppingDistance(float value) { agent->SetStoppingDistance(value); }
bool NavMeshAgent2D::autoBraking() const { return agent->AutoBraking(); }
void NavMeshAgent2D::SetAutoBraking(bool value) { agent->SetAutoBraking(value); }
float NavMeshAgent2D::radius() const { return agent->Radius(); }
void NavMeshAgent2D::SetRadius(float value) { agent->SetRadius(value); }
engine::nav::ObstacleAvoidanceType NavMeshAgent2D::obstacleAvoidanceType() const { return agent->ObstacleAvoidance(); }
void NavMeshAgent2D::SetObstacleAvoidanceType(engine::nav::ObstacleAvoidanceType value) {
    agent->SetObstacleAvoidance(value);
}
int NavMeshAgent2D::avoidancePriority() const { return agent->AvoidancePriority(); }
void NavMeshAgent2D::SetAvoidancePriority(int value) { agent->SetAvoidancePriority(value); }
bool NavMeshAgent2D::autoRepath() const { return agent->AutoRepath(); }
void NavMeshAgent2D::SetAutoRepath(bool value) { agent->SetAutoRepath(value); }
bool NavMeshAgent2D::isStopped() const { return agent->IsStopped(); }
void NavMeshAgent2D::SetIsStopped(bool value) { agent->SetStopped(value); }
bool NavMeshAgent2D::hasPath() const { return agent->HasPath(); }
bool NavMeshAgent2D::pathPending() const { return agent->PathPending(); }
float NavMeshAgent2D::remainingDistance() const { return agent->RemainingDistance(); }
bool NavMeshAgent2D::isOnNavMesh() const { return agent->IsOnNavMesh(); }
bool NavMeshAgent2D::isPathStale() const { return agent->IsPathStale(); }
engine::nav::NavMeshPathStatus NavMeshAgent2D::pathStatus() const { return agent->PathStatus(); }

// Builds a new copy with all corners on each call, so code that needs several corners should keep
// the result.
NavMeshPath2D NavMeshAgent2D::path() const { return ToPath2D(agent->Path()); }

// Where the agent is now, which can differ from the object's position until the next copy.
Vector2 NavMeshAgent2D::truePosition() const { return NavMeshUtils2D::ProjectTo2D(agent->Position()); }

void NavMeshAgent2D::ResetPath() { agent->ResetPath(); }

bool NavMeshAgent2D::Warp(Vector2 v) {
    // Happens before the attempt, so a failed warp also costs the agent its current path.
    agent->ResetPath();
    if (!agent->Warp(NavMeshUtils2D::ProjectTo3D(v))) return false;
    // Moves the object at once instead of waiting for the next tick, and does so even with a
    // non-kinematic body, which the regular copy skips.
    GetTransform().SetPosition({v.x, v.y, 0.0f});
    // Called last so that the callback already finds object and agent at the new place. Calling an
    // empty std::function would throw, hence the check.
    if (onWarped) onWarped();
    return true;
}

bool NavMeshAgent2D::CalculatePath(Vector2 target, NavMeshPath2D& result) const {
    // The search fills a local path, so the caller's result is replaced only after success.
    engine::nav::NavMeshPath found;
    if (!agent->CalculatePath(NavMeshUtils2D::ProjectTo3D(target), found)) return false;
    result = ToPath2D(found);
    return true;
}
