/*
 * Carries a player's own walk from its client to the server and on to the other clients. Tick on
 * the owning client sends a position through CmdMoved; OnCmdMoved on the server checks it against
 * the last accepted point and time, then walks its agent there or calls ResetMovement. The state
 * goes out as position and speed, and OnDeserialize turns it into a walk or a warp. Each accepted
 * point is the base of the next check, so a server warp has to restart that base.
 */
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Entity.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/NavMeshUtils2D.h"
#include "game/actors/movement/VectorText.h"

using engine::Vector2;
using engine::Vector3;
using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

namespace {

// Adds up the legs between neighbouring corners: (0, 0), (3, 4), (3, 6) gives 5 + 2 = 7. An empty
// path or a single corner gives 0.
float PathLength(const engine::nav::NavMeshPath& path) {
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i) length += Vector3::Distance(path.corners[i - 1], path.corners[i]);
    return length;
}

}  // namespace

NetworkNavMeshAgentRubberbanding2D::NetworkNavMeshAgentRubberbanding2D() { RegisterCalls(); }

void NetworkNavMeshAgentRubberbanding2D::RegisterCalls() {
    // The static initialiser runs once per process, so every constructor may call this without
    // registering the calls twice.
    static const bool registered = [] {
        using Self = NetworkNavMeshAgentRubberbanding2D;
        RemoteCallRegistry::Register<&Self::OnCmdMoved>(RemoteCallKind::Command, "NetworkNavMeshAgentRubberbanding2D",
                                                        "CmdMoved");
        RemoteCallRegistry::Register<&Self::OnTargetResetMovement>(
            RemoteCallKind::TargetRpc, "NetworkNavMeshAgentRubberbanding2D", "TargetResetMovement");
        return true;
    }();
    (void)registered;
}

void NetworkNavMeshAgentRubberbanding2D::OnCreate() {
    agent = GetGameObject().GetComponent<NavMeshAgent2D>();
    entity = GetGameObject().GetComponent<Entity>();
}

void NetworkNavMeshAgentRubberbanding2D::OnStartServer() {
    // Starting from the present place keeps the first Tick from taking the distance from (0, 0)
    // for a jump.
    lastServerPosition = Position2D();
    RestartFromHere();
    // Every warp by the server (respawn, portal, skill moves) is a new start.
    if (agent) agent->onWarped = [this] { RestartFromHere(); };
}

void NetworkNavMeshAgentRubberbanding2D::OnStopServer() {
    if (agent) agent->onWarped = nullptr;
}

Vector2 NetworkNavMeshAgentRubberbanding2D::Position2D() const { return GetTransform().Position().XY(); }

double NetworkNavMeshAgentRubberbanding2D::NetworkTime() const {
    if (engine::net::NetworkServer* server = Identity().Server()) return server->Time();
    if (engine::net::NetworkClient* client = Identity().Client()) return client->Time();
    return 0.0;
}

void NetworkNavMeshAgentRubberbanding2D::RestartFromHere() {
    lastAcceptedPosition = Position2D();
    lastAcceptedTime = NetworkTime();
}

void NetworkNavMeshAgentRubberbanding2D::Tick() {
    if (!agent) return;
    const Vector2 position = Position2D();
    if (IsServer()) {
        // A speed per second is compared with one frame's distance: at speed 5, a 0.02 s frame of
        // walking covers 0.1, so a jump passes this test and a walk does not.
        if (Vector2::Distance(position, lastServerPosition) > agent->speed()) SetDirtyBit(StateBit);
        lastServerPosition = position;
        // Observers come to rest where the player stopped.
        if (walkingToAccepted && !agent->hasPath() && !agent->pathPending()) {
            // Cleared here so that the end of a walk marks the state once, not on each later frame
            // the agent stands still.
            walkingToAccepted = false;
            SetDirtyBit(StateBit);
        }
    }
    if (!IsLocalPlayer()) return;
    const double now = NetworkTime();
    // Both the interval and the distance must be exceeded. A step of 0.05 is not lost:
    // lastSentPosition stays, so it counts towards the next report.
    if (now < lastSentTime + syncInterval || Vector2::Distance(position, lastSentPosition) <= epsilon) return;
    // On a host the local player already is the server's copy, so there is nothing to report or
    // check; the others just need the new state.
    if (IsServer())
        SetDirtyBit(StateBit);
    else
        CmdMoved(position);
    lastSentTime = now;
    lastSentPosition = position;
}

void NetworkNavMeshAgentRubberbanding2D::ResetMovement() {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void NetworkNavMeshAgentRubberbanding2D::ResetMovement()"))
        return;
    const Vector2 position = Position2D();
    // The owner is sent the same point that RestartFromHere then takes as the base, so its next
    // report is measured from where it was put.
    TargetResetMovement(position);
    SetDirtyBit(StateBit);
    RestartFromHere();
}

// The position is not looked at here, only the entity's condition; the place itself is judged by
// CheckMove.
bool NetworkNavMeshAgentRubberbanding2D::ValidateMove(Vector2) const {
    if (!entity || entity->health() <= 0) return false;
    return entity->state() == "IDLE" || entity->state() == "MOVING";
}

void NetworkNavMeshAgentRubberbanding2D::CmdMoved(Vector2 position) {
    Command<&NetworkNavMeshAgentRubberbanding2D::OnCmdMoved>(position);
}

void NetworkNavMeshAgentRubberbanding2D::TargetResetMovement(Vector2 resetPosition) {
    Target<&NetworkNavMeshAgentRubberbanding2D::OnTargetResetMovement>(resetPosition);
}

// The reported point is the client's word: it must be a step the player's
// speed allows since the last accepted one, onto the mesh, and reachable by
// a path no longer than that step may be, so that no wall is crossed.
bool NetworkNavMeshAgentRubberbanding2D::CheckMove(Vector2 position, Vector2& onMesh) const {
    const ActorSettings& settings = ActorWorld::Of(GetScene()).settings;
    const double elapsed = std::clamp(NetworkTime() - lastAcceptedTime, 0.0, kMaxElapsed);
    // With speed 5, slack 1.2 and tolerance 0.5, a report after 0.4 s may lie 5 * 0.4 * 1.2 + 0.5
    // = 2.9 units away. After 10 s the clamp counts 1 s, which gives 6.5.
    const float allowance =
        entity->speed() * static_cast<float>(elapsed) * settings.moveSlack + settings.reachTolerance;
    if (Vector2::Distance(lastAcceptedPosition, position) > allowance) return false;
    const engine::nav::NavMesh& mesh = engine::nav::SceneNavigation::Of(GetScene()).Mesh();
    engine::nav::NavMeshHit hit;
    if (!mesh.SamplePosition(NavMeshUtils2D::ProjectTo3D(position), hit, settings.reachTolerance,
                             engine::nav::kAllAreas))
        return false;
    engine::nav::NavMeshPath path;
    // The path starts at the last accepted point, not at the server's copy, which may still be
    // walking there. A partial path is refused.
    if (!mesh.CalculatePath(NavMeshUtils2D::ProjectTo3D(lastAcceptedPosition), hit.position, engine::nav::kAllAreas,
                            path) ||
        path.status != engine::nav::NavMeshPathStatus::PathComplete || PathLength(path) > allowance)
        return false;
    onMesh = NavMeshUtils2D::ProjectTo2D(hit.position);
    return true;
}

void NetworkNavMeshAgentRubberbanding2D::OnCmdMoved(Vector2 position) {
    if (!agent || !entity) return;
    Vector2 onMesh;
    // The finite test has to come first: comparisons with NaN are false, so a NaN distance would
    // not count as greater than the allowance.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !ValidateMove(position) || entity->IsFrozen() ||
        !CheckMove(position, onMesh)) {
        ResetMovement();
        return;
    }
    // The server's copy walks there, so it passes every point on the way.
    agent->SetStoppingDistance(0.0f);
    agent->SetSpeed(entity->speed());
    agent->SetDestination(onMesh);
    walkingToAccepted = true;
    // The base moves to the target at once, while the agent is still on its way, so quick reports
    // in a row are each measured from the one before.
    lastAcceptedPosition = onMesh;
    lastAcceptedTime = NetworkTime();
    SetDirtyBit(StateBit);
}

void NetworkNavMeshAgentRubberbanding2D::OnTargetResetMovement(Vector2 resetPosition) {
    if (!agent) return;
    // The old path goes before the warp, or the client could walk on from the reset point to its
    // former destination.
    agent->ResetPath();
    agent->SetVelocity(Vector2{0.0f, 0.0f});
    agent->Warp(resetPosition);
}

bool NetworkNavMeshAgentRubberbanding2D::OnSerialize(engine::net::NetworkWriter& writer, bool) {
    const Vector2 position = Position2D();
    writer.WriteFloat(position.x);
    writer.WriteFloat(position.y);
    writer.WriteFloat(agent->speed());
    return true;
}

void NetworkNavMeshAgentRubberbanding2D::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    // A client's copy is made, then placed where it was spawned: its agent follows.
    if (initialState) agent->Warp(Position2D());
    // All three values are read, in the order OnSerialize wrote them, before any early return, so
    // the reader ends up behind this record.
    Vector2 position;
    position.x = reader.ReadFloat();
    position.y = reader.ReadFloat();
    const float speed = reader.ReadFloat();
    if (!agent->isOnNavMesh()) {
        engine::Log::Warning("NetworkNavMeshAgent.OnSerialize: agent not on NavMesh, name=" + Name() + " position=" +
                             VectorText::Of(GetTransform().Position()) + " new position=" + VectorText::Of(position));
        return;
    }
    // Other players walk to the reported point; the local one walks by itself.
    if (!IsLocalPlayer()) {
        agent->SetStoppingDistance(0.0f);
        agent->SetSpeed(speed);
        agent->SetDestination(position);
    }
    // This also holds for the local player. At speed 5 a gap of more than 10 units is closed by a
    // warp; a smaller one is left to walking.
    if (Vector2::Distance(Position2D(), position) > 2.0f * agent->speed()) agent->Warp(position);
}
