#pragma once

#include "game/content/ScriptableSkill.h"

// The heal kinds: health from the caster's physical attack, mana from the
// magical attack, split into HitDiv parts.
class HealSkill : public ScriptableSkill {
public:
    LevelBasedFloat healsHealth;
    LevelBasedFloat healsMana;
    std::string effectPath;
    int32_t HitDiv = 0;

    // The hit-effect template by effectPath, cached for the heal kinds.
    const engine::Template* effect() const;

    std::string ToolTip(int32_t level, bool showRequirements) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    void Load(const nlohmann::json& json) override;

protected:
    // The line naming whom the kind heals; "" for kinds without one.
    virtual std::string EffectTargetLine() const;
};
