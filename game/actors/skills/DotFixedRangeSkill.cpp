/*
 * Places a standing area that damages or heals over time. Apply chooses the centre, creates the
 * area from its template, copies the skill's values at this level into it and then spawns it; from
 * there the area component does the work.
 */
#include "game/actors/skills/DotFixedRangeSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/actors/Entity.h"
#include "game/actors/effects/DotFixedRangeSkillEffect.h"
#include "game/actors/skills/SkillSpawn.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"

namespace {

// One cache shared by all skills of this class, built on first use.
TemplateCache& areas() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* DotFixedRangeSkill::DotSkillEffect() const { return areas().Get(dotSkillEffectPath); }

bool DotFixedRangeSkill::CheckTarget(EntityBase& caster) const { return SkillTargeting::AttackableTarget(caster); }

bool DotFixedRangeSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                                       int32_t tanker_Wis) const {
    return SkillTargeting::TargetInRange(caster, *this, skillLevel, destination, tanker_Wis);
}

void DotFixedRangeSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    engine::Vector2 at;
    if (healSkill) {
        // A healing area needs no target here: it is centred half the cast range ahead, so a range
        // of 6 puts it 3 units in front of the caster.
        at = SkillTargeting::PositionOf(*self) + self->lookDirection * (castRange.Get(skillLevel) * 0.5f);
    } else {
        Entity* target = self->target();
        if (!target) return;
        at = SkillTargeting::PositionOf(*target);
    }
    SkillTargeting::Factors factors = SkillTargeting::OverTime(*self, advances, healSkill);
    const engine::Template* effect = DotSkillEffect();
    if (!effect) {
        engine::Log::Warning(name + ": missing dot Fixed Effect");
        return;
    }
    auto* area = SkillSpawn::Create<DotFixedRangeSkillEffect>(*self, *effect, {at.x, at.y, 0.0f});
    if (!area) return;
    area->SetCaster(self);
    // The two factors multiply instead of adding up: 1.5 and 1.2 turn 100 into about 180.
    area->physicalDamage = physicalDamage.Get(skillLevel) * (factors.physicalFirst * factors.physicalSecond);
    area->magicalDamage = magicalDamage.Get(skillLevel) * (factors.magicalFirst * factors.magicalSecond);
    area->stunChance = stunChance.Get(skillLevel);
    area->stunTime = stunTime.Get(skillLevel);
    // The caster's bonus is a fraction, so 0.2 stretches a life of 10 to 12.
    area->DotLife = DotLife * (1.0f + self->addSkillTime());
    area->DotRange = DotRange * factors.area;
    area->skillName = name;
    area->DotTick = DotTick;
    area->isHeal = healSkill;
    area->HitDiv = HitDiv;
    area->IsGravity = IsGravity;
    // Spawned last, so the area enters the world with its values filled in.
    SkillSpawn::Spawn(*self, area->GetGameObject());
}

void DotFixedRangeSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "dotSkillEffectPath", dotSkillEffectPath);
    AssetJson::Read(json, "DotTick", DotTick);
    AssetJson::Read(json, "DotRange", DotRange);
    AssetJson::Read(json, "DotLife", DotLife);
    AssetJson::Read(json, "HealSkill", healSkill);
    AssetJson::Read(json, "IsGravity", IsGravity);
}
