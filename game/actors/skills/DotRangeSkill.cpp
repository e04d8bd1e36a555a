/*
 * Answers an attack on the caster's target with a spawned area object instead of dealing damage
 * itself. Both checks delegate to SkillTargeting. Apply copies the effect template, writes damage,
 * stun, tick and range figures into the copy and hands it to SkillSpawn::Spawn, while Load
 * supplies the template that Apply depends on.
 */
#include "game/actors/skills/DotRangeSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/actors/Entity.h"
#include "game/actors/effects/DotRangeSkillEffect.h"
#include "game/actors/skills/SkillSpawn.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"

bool DotRangeSkill::CheckTarget(EntityBase& caster) const { return SkillTargeting::AttackableTarget(caster); }

bool DotRangeSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                                  int32_t tanker_Wis) const {
    return SkillTargeting::TargetInRange(caster, *this, skillLevel, destination, tanker_Wis);
}

void DotRangeSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    // The over-time factors divide by 1000 where direct hits divide by 100, so an advances[0] of
    // 50 multiplies by 1.05 here rather than 1.5.
    SkillTargeting::Factors factors = SkillTargeting::OverTime(*self, advances, false);
    if (!self->target()) return;
    if (!DotSkillEffect) {
        engine::Log::Warning(name + ": missing dot Effect");
        return;
    }
    engine::Vector3 at =
        SkillSpawn::MountPosition(*self) + Skill::GetSpawnPivotPosition(skillSpawnPivot, self->lookDirection);
    auto* area = SkillSpawn::Create<DotRangeSkillEffect>(*self, *DotSkillEffect, at);
    if (!area) return;
    // No target of its own: the area aims at the caster's target.
    area->SetCaster(self);
    // The caster's attack is not multiplied in here: a level value of 0.4 with factors 1.05 and
    // 1.1 hands the area 0.462.
    area->physicalDamage = physicalDamage.Get(skillLevel) * (factors.physicalFirst * factors.physicalSecond);
    area->magicalDamage = magicalDamage.Get(skillLevel) * (factors.magicalFirst * factors.magicalSecond);
    area->stunChance = stunChance.Get(skillLevel);
    area->stunTime = stunTime.Get(skillLevel);
    area->DotRange = DotRange * factors.area;
    area->skillName = name;
    area->DotTick = DotTick;
    area->HitDiv = HitDiv;
    // Skill time lengthens the reach: addCastRange 1, a level range of 6 and addSkillTime 0.5 give
    // 9.
    area->CastRange = self->addCastRange() * castRange.Get(skillLevel) * (1.0f + self->addSkillTime());
    // Spawning comes last so that the copy enters the network with the values above already set.
    SkillSpawn::Spawn(*self, area->GetGameObject());
}

void DotRangeSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    DotSkillEffect = ContentLoader::Reference<engine::Template>(json, "DotSkillEffect");
    AssetJson::Read(json, "DotTick", DotTick);
    AssetJson::Read(json, "DotRange", DotRange);
}
