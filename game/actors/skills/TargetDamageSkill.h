#pragma once

#include "game/content/DamageSkill.h"

// Damages the caster's target; the caster's drain heals it first.
class TargetDamageSkill : public DamageSkill {
public:
    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
};
