#pragma once

#include "game/content/ScriptableSkill.h"

// The damage kinds: physical and magical multipliers of the caster's attack,
// a stun chance and the number of hits the damage is split into.
class DamageSkill : public ScriptableSkill {
public:
    LevelBasedFloat physicalDamage{1, 0};
    LevelBasedFloat magicalDamage{1, 0};
    LevelBasedFloat stunChance;
    LevelBasedFloat stunTime;
    int32_t HitDiv = 1;

    std::string ToolTip(int32_t level, bool showRequirements) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    void Load(const nlohmann::json& json) override;

protected:
    // The line naming whom the kind hits; "" for kinds without one.
    virtual std::string EffectTargetLine() const;
    // "{0} x {1}" with amount / HitDiv and HitDiv; a HitDiv below 1 counts as
    // one hit rather than dividing by zero.
    std::string SplitLine(const char* format, int32_t amount) const;
};
