/*
 * Launches a ring of projectiles from the caster at its current target. Apply loads the template,
 * then creates, fills in and spawns the projectiles one by one; the damage and the stun travel
 * with each of them instead of being dealt here. The target is read again in Apply, since it can
 * be gone by the time the cast ends.
 */
#include "game/actors/skills/TargetProjectileSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/actors/Entity.h"
#include "game/actors/effects/ProjectileSkillEffect.h"
#include "game/actors/skills/SkillSpawn.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"

namespace {

TemplateCache& projectiles() {
    // Built on first use and shared by all skills of this class.
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* TargetProjectileSkill::projectile() const { return projectiles().Get(projectilePath); }

bool TargetProjectileSkill::CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t, int32_t) const {
    return DamageSkill::CheckSelf(caster, skillLevel, 0, 0);
}

bool TargetProjectileSkill::CheckTarget(EntityBase& caster) const { return SkillTargeting::AttackableTarget(caster); }

bool TargetProjectileSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                                          int32_t tanker_Wis) const {
    return SkillTargeting::TargetInRange(caster, *this, skillLevel, destination, tanker_Wis);
}

void TargetProjectileSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    Entity* target = self ? self->target() : nullptr;
    if (!target) return;
    const engine::Template* effect = projectile();
    if (!effect) {
        engine::Log::Warning(name + ": missing projectile");
        return;
    }
    // Worked out once, so the projectiles share one starting point and differ only in angle.
    engine::Vector3 at =
        SkillSpawn::MountPosition(*self) + Skill::GetSpawnPivotPosition(skillSpawnPivot, self->lookDirection);
    // A count of 0 or less skips the loop, and with it the division by the count.
    for (int32_t i = 0; i < projectileCount; ++i) {
        auto* shot = SkillSpawn::Create<ProjectileSkillEffect>(*self, *effect, at);
        // Ends the whole volley; projectiles spawned before this one stay.
        if (!shot) return;
        shot->SetTarget(target);
        shot->SetCaster(self);
        shot->physicalDamage = physicalDamage.Get(skillLevel);
        shot->magicalDamage = magicalDamage.Get(skillLevel);
        shot->stunChance = stunChance.Get(skillLevel);
        shot->stunTime = stunTime.Get(skillLevel);
        shot->HitDiv = HitDiv;
        shot->skillName = name;
        // With addCastRange 1, a skill range of 4 and addSkillTime 0.5 this gives 1 * 4 * 1.5 *
        // 1.5 = 9.
        shot->CastRange = self->addCastRange() * castRange.Get(skillLevel) * 1.5f * (1.0f + self->addSkillTime());
        // Integer division: 7 projectiles turn by 51 degrees each.
        shot->angleDist = static_cast<float>(i * (360 / projectileCount));
        // Spawned last, once the target, damage and angle are set.
        SkillSpawn::Spawn(*self, shot->GetGameObject());
    }
}

void TargetProjectileSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "projectileCount", projectileCount);
    AssetJson::Read(json, "projectilePath", projectilePath);
}
