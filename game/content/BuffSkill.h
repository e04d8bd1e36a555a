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

    // The buff-effect template by effectPath, cached for the buff kinds.
    const engine::Template* effect() const;
    // Server: asks one client to show the buff effect on spawnTarget: the
    // target's own when it is a player, else that of the player it targets.
    // Nothing without an effect template or a skill name.
    void SpawnEffect(EntityBase& spawnTarget) const;

    std::string ToolTip(int32_t level, bool showRequirements) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;
    void Load(const nlohmann::json& json) override;
};
