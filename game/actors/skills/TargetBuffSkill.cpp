/*
 * Gives one buff to the caster or its target. The caster must be alive in either case when the
 * buff is applied, and the buff takes its strength from the level, the time bonus and the last
 * three advance points.
 */
#include "game/actors/skills/TargetBuffSkill.h"

#include <nlohmann/json.hpp>

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/Buff.h"

// Only the receiver's life is tested here: the target's with TargetCast, otherwise the caster's
// own.
bool TargetBuffSkill::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    if (TargetCast) return self->target() && self->target()->health() > 0;
    return self->health() > 0;
}

// No range is tested, so a target at any distance passes.
bool TargetBuffSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

void TargetBuffSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self || self->health() <= 0) return;
    // A skill with fixed time ignores the caster's bonus to skill time.
    float addPercent = CoolTimeFixedSkill ? 0.0f : self->addSkillTime();
    // The target is not tested for life here.
    Entity* receiver = TargetCast ? self->target() : self;
    if (!receiver) return;
    // Only a new buff shows its effect; a refresh does not.
    if (receiver->AddOrRefreshBuff(Buff(*this, skillLevel, addPercent, advances[6], advances[7], advances[8])))
        SpawnEffect(*receiver);
}

void TargetBuffSkill::Load(const nlohmann::json& json) {
    BuffSkill::Load(json);
    AssetJson::Read(json, "TargetCast", TargetCast);
}
