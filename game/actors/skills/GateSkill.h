#pragma once

#include "game/content/DamageSkill.h"

// Opens a gate ahead of the caster to a random member of its party.
class GateSkill : public DamageSkill {
public:
    const engine::Template* gateSkillEffect = nullptr;
    float GateLife = 10;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    void Load(const nlohmann::json& json) override;
};
