#pragma once

#include <string>

#include "game/content/DamageSkill.h"

// A standing area at the target that damages over time, or with HealSkill a
// healing area just ahead of the caster.
class DotFixedRangeSkill : public DamageSkill {
public:
    std::string dotSkillEffectPath;
    float DotTick = 1;
    float DotRange = 1;
    float DotLife = 10;
    // Authored as "HealSkill", which is also a class's name.
    bool healSkill = false;
    bool IsGravity = false;

    // The area template by dotSkillEffectPath, cached per path.
    const engine::Template* DotSkillEffect() const;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
