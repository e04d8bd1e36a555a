#pragma once

#include "engine/core/Vector2.h"
#include "engine/net/NetworkBehaviour.h"

class NavMeshAgent2D;

// Mirrors the server-driven walking of monsters, NPCs and pets on clients:
// the server writes where its agent walks to (or the velocity it keeps) when
// that changes, and tells clients of jumps; clients walk the same way.
class NetworkNavMeshAgent2D : public engine::net::NetworkBehaviour {
public:
    // The state is one unmasked record: the layer asks for it when this is set.
    static constexpr uint64_t StateBit = 1ull << 1;

    NetworkNavMeshAgent2D();

    NavMeshAgent2D* agent = nullptr;
    // Client: the velocity to keep applying while the server drives by velocity.
    engine::Vector2 requiredVelocity{0.0f, 0.0f};
    // Server: the position at the previous frame, and the last values written.
    engine::Vector2 lastUpdatePosition{0.0f, 0.0f};
    engine::Vector2 lastSerializedDestination{0.0f, 0.0f};
    engine::Vector2 lastSerializedVelocity{0.0f, 0.0f};
    bool hadPath = false;

    static void RegisterCalls();

    // Server -> every observer: the object jumped there.
    void RpcWarped(engine::Vector2 position);

protected:
    void OnCreate() override;
    void OnStartServer() override;
    void Tick() override;
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    void OnRpcWarped(engine::Vector2 position);
    bool HasPath() const;
    engine::Vector2 Position2D() const;
};
