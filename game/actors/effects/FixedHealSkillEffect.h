#pragma once

#include <array>
#include <string>

#include "game/actors/effects/SkillEffect.h"

namespace engine::physics {
class Collider2D;
}

// A standing field that heals the first entity its caster may not attack,
// once, and then disappears.
class FixedHealSkillEffect : public SkillEffect {
public:
    float addHp = 0;
    float addMp = 0;
    float Life = -1;
    float Range = 0;
    std::string skillName;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void OnStartClient() override;
    void FixedStep() override;

private:
    std::array<engine::physics::Collider2D*, 7> colliders_FixedUpdate{};
};
