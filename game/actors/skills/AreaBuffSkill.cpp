/*
 * Buffs actors in a circle around the caster, either its own kind or the other kinds. No target is
 * needed, so the checks pass without one and Apply finds the receivers itself.
 */
#include "game/actors/skills/AreaBuffSkill.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/Buff.h"

bool AreaBuffSkill::CheckTarget(EntityBase&) const { return true; }

bool AreaBuffSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

void AreaBuffSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    // CoolTimeFixedSkill is not consulted by the area kind.
    float addPercent = self->addSkillTime();
    // The second advance value widens the radius in percent: a range of 4 with 25 points gives 5.
    float radius = castRange.Get(skillLevel) * (1.0f + static_cast<float>(advances[1]) / 100.0f);
    int found = SkillTargeting::ScanCircle(*self, SkillTargeting::PositionOf(*self), radius, colliders_Apply);
    for (int i = 0; i < found; ++i) {
        Entity* receiver = SkillTargeting::VisibleVictimOf(*self, colliders_Apply[i]);
        if (!receiver || receiver->health() <= 0) continue;
        bool sameKind = typeid(*receiver) == typeid(*self);
        // With TargetCast set, actors of the caster's exact class are skipped; without it, the
        // others are.
        if (sameKind == TargetCast) continue;
        // The effect appears only where the buff was accepted.
        if (receiver->AddOrRefreshBuff(Buff(*this, skillLevel, addPercent, advances[6], advances[7], advances[8])))
            SpawnEffect(*receiver);
    }
}

void AreaBuffSkill::Load(const nlohmann::json& json) {
    BuffSkill::Load(json);
    AssetJson::Read(json, "TargetCast", TargetCast);
}
