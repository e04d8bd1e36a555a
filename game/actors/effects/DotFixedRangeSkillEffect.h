#pragma once

#include <array>
#include <string>

#include "game/actors/effects/SkillEffect.h"

namespace engine::physics {
class Collider2D;
}

// A standing area that damages what its caster may attack, or heals what it
// may not, at intervals until its life runs out.
class DotFixedRangeSkillEffect : public SkillEffect {
public:
    float physicalDamage = 1;
    float magicalDamage = 1;
    float stunChance = 0;
    float stunTime = 0;
    bool isHeal = false;
    float DotLife = -1;
    float DotRange = 0;
    float DotTick = 0;
    float DotNowTick = 0;
    std::string skillName;
    bool IsGravity = false;
    float decayTime = 10;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void OnStartServer() override;
    void OnStartClient() override;
    void FixedStep() override;

private:
    std::array<engine::physics::Collider2D*, 40> colliders_FixedUpdate{};
};
