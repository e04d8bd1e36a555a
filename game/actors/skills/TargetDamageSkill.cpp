/*
 * Hits the caster's single target once with the direct factors and the skill's stun. The target
 * and range checks are delegated to the shared targeting helpers.
 */
#include "game/actors/skills/TargetDamageSkill.h"

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/TextFormat.h"

bool TargetDamageSkill::CheckTarget(EntityBase& caster) const { return SkillTargeting::AttackableTarget(caster); }

bool TargetDamageSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                                      int32_t tanker_Wis) const {
    return SkillTargeting::TargetInRange(caster, *this, skillLevel, destination, tanker_Wis);
}

// A missing or dead target ends the cast before the drain, so the caster gains nothing from it.
void TargetDamageSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    Entity* target = self ? self->target() : nullptr;
    if (!target || target->health() <= 0) return;
    SkillTargeting::Factors factors = SkillTargeting::Direct(*self, advances);
    // The drain comes before the damage, whatever the damage comes to.
    if (self->healthDrainBonus() != 0.0f || self->manaDrainBonus() != 0.0f) {
        // The nominal damage leaves out the advance factors and the victim's state. With 552
        // nominal and a health bonus of 0.1, the caster gets 55.2, cut to 55.
        float nominal = static_cast<float>(SkillTargeting::Nominal(*self, *this, skillLevel));
        self->AddHpMpAt(*self, "", TextFormat::Truncate(self->healthDrainBonus() * nominal),
                        TextFormat::Truncate(self->manaDrainBonus() * nominal), HitDiv);
    }
    SkillTargeting::DirectHit(*self, *target, *this, skillLevel, factors, stunChance.Get(skillLevel),
                              stunTime.Get(skillLevel));
}
