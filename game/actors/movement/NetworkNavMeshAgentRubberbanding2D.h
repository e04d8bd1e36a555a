#pragma once

#include "engine/core/Vector2.h"
#include "engine/net/NetworkBehaviour.h"

class Entity;
class NavMeshAgent2D;

// Carries the local player's own movement: its client walks and reports each
// step (CmdMoved); the server checks the step, walks its copy there and lets
// the other clients follow, or puts the client back (TargetResetMovement).
// It must tick before the Player component.
class NetworkNavMeshAgentRubberbanding2D : public engine::net::NetworkBehaviour {
public:
    // The state is one unmasked record: the layer asks for it when this is set.
    static constexpr uint64_t StateBit = 1ull << 1;
    // The smallest movement the client reports.
    static constexpr float epsilon = 0.1f;
    // The longest wait a report's allowance counts: standing still banks nothing.
    static constexpr double kMaxElapsed = 1.0;

    NetworkNavMeshAgentRubberbanding2D();

    NavMeshAgent2D* agent = nullptr;
    Entity* entity = nullptr;
    // Server: the position at the previous frame.
    engine::Vector2 lastServerPosition{0.0f, 0.0f};
    // Owning client: what was reported last, and when (network time).
    engine::Vector2 lastSentPosition{0.0f, 0.0f};
    double lastSentTime = 0.0;
    // Server: the last accepted report (or where the server last put the
    // player), and when, in network time.
    engine::Vector2 lastAcceptedPosition{0.0f, 0.0f};
    double lastAcceptedTime = 0.0;

    static void RegisterCalls();

    // Server: puts the owner's client back at the server's position.
    void ResetMovement();
    // Alive, and "IDLE" or "MOVING".
    bool ValidateMove(engine::Vector2 position) const;

    // Owning client -> server: where the client moved its player.
    void CmdMoved(engine::Vector2 position);
    // Server -> owner: stop and stand at the position.
    void TargetResetMovement(engine::Vector2 resetPosition);

protected:
    void OnCreate() override;
    void OnStartServer() override;
    void OnStopServer() override;
    void Tick() override;
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    void OnCmdMoved(engine::Vector2 position);
    void OnTargetResetMovement(engine::Vector2 resetPosition);
    // The accepted point becomes the server's position, now.
    void RestartFromHere();
    // The sampled mesh point of an acceptable report, or false.
    bool CheckMove(engine::Vector2 position, engine::Vector2& onMesh) const;
    double NetworkTime() const;
    engine::Vector2 Position2D() const;

    // The server walks its copy to an accepted point.
    bool walkingToAccepted = false;
};
