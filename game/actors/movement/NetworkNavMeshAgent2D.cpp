/*
 * Keeps a client's agent walking like the server's. On the server, Tick compares the agent with
 * what OnSerialize last wrote and either marks the state dirty or sends a warp call. On a client,
 * OnDeserialize turns the record into a destination or a velocity, and Tick keeps applying the
 * velocity. OnCreate must have found the agent before state is written or read.
 */
#include "game/actors/movement/NetworkNavMeshAgent2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/movement/VectorText.h"

using engine::Vector2;
using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

NetworkNavMeshAgent2D::NetworkNavMeshAgent2D() { RegisterCalls(); }

void NetworkNavMeshAgent2D::RegisterCalls() {
    // A static initialiser runs once, so the call is registered a single time however many
    // instances are constructed.
    static const bool registered = [] {
        RemoteCallRegistry::Register<&NetworkNavMeshAgent2D::OnRpcWarped>(RemoteCallKind::ClientRpc,
                                                                          "NetworkNavMeshAgent2D", "RpcWarped");
        return true;
    }();
    (void)registered;
}

void NetworkNavMeshAgent2D::OnCreate() { agent = GetGameObject().GetComponent<NavMeshAgent2D>(); }

// A spawn is no jump: the first frame compares with where it was spawned.
void NetworkNavMeshAgent2D::OnStartServer() { lastUpdatePosition = Position2D(); }

Vector2 NetworkNavMeshAgent2D::Position2D() const { return GetTransform().Position().XY(); }

// A path still being computed counts, so a new destination is sent as such and not taken for
// standing still.
bool NetworkNavMeshAgent2D::HasPath() const { return agent->hasPath() || agent->pathPending(); }

void NetworkNavMeshAgent2D::Tick() {
    if (!agent) return;
    if (IsServer()) {
        const bool hasPath = HasPath();
        const Vector2 position = Position2D();
        // The cases are tried in order and at most one acts per frame; a jump is considered only
        // without a path and with an unchanged velocity.
        if (hasPath) {
            if (agent->destination() != lastSerializedDestination) SetDirtyBit(StateBit);
        } else if (agent->velocity() != lastSerializedVelocity) {
            SetDirtyBit(StateBit);
        } else if (Vector2::Distance(position, lastUpdatePosition) > agent->speed()) {
            // Walking covers speed times the frame time, so moving more than a full second's
            // distance in one frame is a jump: at speed 5, a step of 5.1.
            RpcWarped(position);
        } else if (hadPath) {
            // The path has ended but the velocity equals the last one written, for example zero
            // both times. Without this, clients would not be told to drop their path.
            SetDirtyBit(StateBit);
        }
        // Updated after the comparisons, so the next frame measures one frame's movement.
        lastUpdatePosition = position;
        hadPath = hasPath;
    } else if (IsClient() && requiredVelocity != Vector2{0.0f, 0.0f}) {
        // Reached only with a non-zero velocity; a client following a destination has zero here
        // and keeps its path.
        agent->ResetPath();
        agent->SetVelocity(requiredVelocity);
    }
}

void NetworkNavMeshAgent2D::RpcWarped(Vector2 position) { Rpc<&NetworkNavMeshAgent2D::OnRpcWarped>(position); }

void NetworkNavMeshAgent2D::OnRpcWarped(Vector2 position) {
    if (agent) agent->Warp(position);
}

// The order must match OnDeserialize: position, speed, flag, then destination and stopping
// distance, or velocity. Storing the written value is what stops Tick from marking it dirty again.
bool NetworkNavMeshAgent2D::OnSerialize(engine::net::NetworkWriter& writer, bool) {
    const Vector2 position = Position2D();
    const bool hasPath = HasPath();
    writer.WriteFloat(position.x);
    writer.WriteFloat(position.y);
    writer.WriteFloat(agent->speed());
    writer.WriteBool(hasPath);
    if (hasPath) {
        lastSerializedDestination = agent->destination();
        writer.WriteFloat(lastSerializedDestination.x);
        writer.WriteFloat(lastSerializedDestination.y);
        writer.WriteFloat(agent->stoppingDistance());
    } else {
        lastSerializedVelocity = agent->velocity();
        writer.WriteFloat(lastSerializedVelocity.x);
        writer.WriteFloat(lastSerializedVelocity.y);
    }
    return true;
}

void NetworkNavMeshAgent2D::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    // A client's copy is made, then placed where it was spawned: its agent follows.
    if (initialState) agent->Warp(Position2D());
    Vector2 position;
    position.x = reader.ReadFloat();
    position.y = reader.ReadFloat();
    agent->SetSpeed(reader.ReadFloat());
    const bool hasPath = reader.ReadBool();
    // Both forms continue with two floats; the flag decides whether they are a destination or a
    // velocity.
    Vector2 vector;
    vector.x = reader.ReadFloat();
    vector.y = reader.ReadFloat();
    if (hasPath) {
        // Read even if the agent is off the mesh, so the reader ends up behind the whole record.
        const float stoppingDistance = reader.ReadFloat();
        if (agent->isOnNavMesh()) {
            agent->SetStoppingDistance(stoppingDistance);
            agent->SetDestination(vector);
        } else {
            engine::Log::Warning("NetworkNavMeshAgent.OnDeserialize: agent not on NavMesh, name=" + Name() +
                                 " position=" + VectorText::Of(GetTransform().Position()) +
                                 " destination=" + VectorText::Of(vector));
        }
        // Stops Tick from resetting the path just set.
        requiredVelocity = Vector2{0.0f, 0.0f};
    } else {
        agent->ResetPath();
        requiredVelocity = vector;
    }
    // Small drift is left to the walking; only a gap of more than two seconds' distance is closed
    // at once. With a received speed of 3, that is beyond 6 units.
    if (Vector2::Distance(Position2D(), position) > 2.0f * agent->speed() && agent->isOnNavMesh())
        agent->Warp(position);
}
