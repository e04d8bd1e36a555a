#pragma once

#include <string>

#include "game/content/HealSkill.h"
#include "game/content/LevelBasedFloat.h"
#include "game/content/LevelBasedInt.h"

class BuffSkill;

// A heal that raises the dead around its caster: each one found gets 1
// health, then the heal scaled by the caster's magical attack, and stands
// idle again. Whom it finds the caster's area query decides by its flags.
class VOK_SkillAreaRevive : public HealSkill {
public:
    const BuffSkill* applyBuff = nullptr;
    LevelBasedInt buffLevel;
    LevelBasedFloat buffChance;
    bool affectOwnParty = false;
    bool affectOwnGuild = false;
    bool affectOwnRealm = false;
    bool affectAll = false;
    bool IsFollow = false;

    bool CheckTarget(EntityBase& caster) const override;
    // Always in range: it is centred on the caster.
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;

    void Load(const nlohmann::json& json) override;
};
