/*
 * Declares a skill made up of per-level bonuses, which Load fills from JSON and the two tooltip
 * methods read at a given level.
 */
#pragma once

#include "game/content/ScriptableSkill.h"

// A skill whose effect is a set of level-scaled stat bonuses.
class BonusSkill : public ScriptableSkill {
public:
    LevelBasedInt bonusHealthMax;
    LevelBasedInt bonusManaMax;
    LevelBasedInt bonusPhysicalAtk;
    LevelBasedInt bonusMagicalAtk;
    LevelBasedInt bonusPhysicalDefense;
    LevelBasedInt bonusMagicalDefense;
    // A fraction of 1, shown times 100: 0.1 reads as 10%.
    LevelBasedFloat bonusManaDrain;
    LevelBasedFloat bonusHealthDrain;
    LevelBasedFloat bonusSkillTime;
    LevelBasedFloat bonusDoubleCasting;
    LevelBasedFloat bonusCoolDownReset;
    LevelBasedInt bonusFixedDamage;
    LevelBasedFloat bonusBlockChance;
    LevelBasedFloat bonusCriticalChance;
    LevelBasedFloat bonusHealthPercentPerSecond;
    LevelBasedFloat bonusManaPercentPerSecond;
    // A plain amount, not a fraction: both tooltips show it without scaling to a percentage.
    LevelBasedFloat bonusSpeed;

    std::string ToolTip(int32_t level, bool showRequirements) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    // Fields whose keys are absent keep their defaults, so an asset needs to list only the bonuses
    // it grants.
    void Load(const nlohmann::json& json) override;
};
