#pragma once

#include <array>
#include <string>

#include "engine/core/Vector3.h"
#include "game/actors/effects/SkillEffect.h"

namespace engine::physics {
class Collider2D;
}

// A moving area that flies from its caster towards the caster's target and
// damages everything attackable in it at intervals.
class DotRangeSkillEffect : public SkillEffect {
public:
    float speed = 25;
    float physicalDamage = 1;
    float magicalDamage = 1;
    float stunChance = 0;
    float stunTime = 0;
    float DotRange = 0;
    float DotTick = 0;
    float DotNowTick = 0;
    std::string skillName;
    float CastRange = 0;
    float decayTime = 10;

    static void DeclareFields(engine::FieldTable& fields);

    void InitializeInfo();
    void SetInitialPosition();
    engine::Vector3 moveVector() const { return _moveVector; }

protected:
    void OnStartServer() override;
    void OnStartClient() override;
    void FixedStep() override;

private:
    engine::Vector3 _startPosition;
    engine::Vector3 _moveVector;
    bool _isInitialize = false;
    std::array<engine::physics::Collider2D*, 40> colliders_FixedUpdate{};
};
