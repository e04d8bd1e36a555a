#pragma once

#include <array>

#include "engine/core/Vector2.h"
#include "game/actors/effects/SkillEffect.h"

namespace engine::physics {
class Collider2D;
}

// A standing gate that carries the party players entering it to a far point.
class GateSkillEffect : public SkillEffect {
public:
    float GateCheckTick = 1;
    float GateCheckTickNow = 0;
    float GateLife = -1;
    engine::Vector2 TargetGatePos;
    float decayTime = 20;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void OnStartServer() override;
    void OnStartClient() override;
    void FixedStep() override;

private:
    std::array<engine::physics::Collider2D*, 14> colliders_FixedUpdate{};
};
