#pragma once

#include "game/content/BonusSkill.h"

// Timed bonuses carried by Buff records; a buff may summon a spirit that
// applies spawnSkill periodically.
class BuffSkill : public BonusSkill {
public:
    bool CoolTimeFixedSkill = false;
    LevelBasedFloat buffTime{60, 0};
    std::string effectPath;
    bool spawnBuff = false;
    bool spawnMove = true;
    float spawnSkillTick = 10;
    float spawnCastingTime = 1;
    const ScriptableSkill* spawnSkill = nullptr;
    std::string spawnCastEffect;

    std::string ToolTip(int32_t level, bool showRequirements) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    void Load(const nlohmann::json& json) override;
};
