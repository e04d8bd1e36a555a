/*
 * Declares a damage skill whose effect template, tick and range come from JSON and are handed to a
 * spawned area.
 */
#pragma once

#include "game/content/DamageSkill.h"

// A moving damage-over-time area sent at the caster's target.
class DotRangeSkill : public DamageSkill {
public:
    // May be null; Apply then logs a warning and spawns nothing.
    const engine::Template* DotSkillEffect = nullptr;
    float DotTick = 1;
    float DotRange = 1;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
