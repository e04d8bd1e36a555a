#pragma once

#include "game/content/HealSkill.h"

// Places a healing field between the caster and its target.
class FixedHealSkill : public HealSkill {
public:
    // Authored as "FixedHealSkillEffect", which is also a class's name.
    const engine::Template* fixedHealSkillEffect = nullptr;
    float Range = 1;
    float Life = 10;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
