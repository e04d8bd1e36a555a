#pragma once

#include "game/content/BonusSkill.h"

// Bonuses that count while the skill is learned; never cast.
class PassiveSkill : public BonusSkill {
public:
    bool CheckTarget(EntityBase& caster) const override;
    // The destination becomes the caster's own position; never in range.
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
};
