#pragma once

#include <array>
#include <string>

#include "engine/core/Vector3.h"
#include "game/actors/effects/SkillEffect.h"

namespace engine::physics {
class Collider2D;
}

// A projectile flying away from its caster on a course turned from the line
// to its target; it hits the first enemy it meets, once.
class ProjectileSkillEffect : public SkillEffect {
public:
    static constexpr float PROJECTILE_SKILL_EFFECT_RANGE = 2.0f;
    static constexpr float COLLISION_CHECK_TIME = 0.2f;

    float speed = 25;
    float physicalDamage = 1;
    float magicalDamage = 1;
    float stunChance = 0;
    float stunTime = 0;
    std::string skillName;
    float angleDist = 0;  // degrees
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
    float _checkTimeDelta = 0;
    bool _isInitialize = false;
    std::array<engine::physics::Collider2D*, 20> colliders_FixedUpdate{};
};
