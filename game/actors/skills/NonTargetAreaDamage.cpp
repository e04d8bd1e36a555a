/*
 * Hits a square around a ground point stored on the caster, with damage from the level multipliers
 * and attack but no advance factors. Apply takes the stored point, clears it, scans, damages the
 * visible victims it can attack and finally pays the caster its drain. The scan writes into a
 * buffer that belongs to the skill object, so its entries have meaning only within one Apply.
 */
#include "game/actors/skills/NonTargetAreaDamage.h"

#include <nlohmann/json.hpp>

#include "game/actors/Monster.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"

using engine::Vector2;

namespace {

// A function-local static is built on first use and then shared by the skills of this type.
TemplateCache& effects() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* NonTargetAreaDamage::effect() const { return effects().Get(effectPath); }

bool NonTargetAreaDamage::GroundDistance(Entity& caster, const ScriptableSkill& skill, int32_t level,
                                         Vector2& destination) {
    // The short range leaves out addCastRange and tanker_Wis, so neither extends a monster's reach
    // here.
    if (caster.target() && dynamic_cast<Monster*>(&caster))
        return SkillTargeting::ShortRange(caster, skill, level, destination);
    destination = SkillTargeting::PositionOf(caster) + caster.lookDirection;
    return true;
}

bool NonTargetAreaDamage::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    // A target is required only when neither castTargetSelft nor IsFollow is set.
    return self && (castTargetSelft || IsFollow || self->target());
}

bool NonTargetAreaDamage::CheckDistance(EntityBase& caster, int32_t skillLevel, Vector2& destination, int32_t) const {
    Entity* self = SkillTargeting::Caster(caster);
    return self && GroundDistance(*self, *this, skillLevel, destination);
}

void NonTargetAreaDamage::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    // The value {0, 0} stands for no point being set.
    if (!self || self->NonTargetSkillPosition == Vector2{0.0f, 0.0f}) return;
    // Copied because the scan and the pull still need the point after the reset below.
    Vector2 centre = self->NonTargetSkillPosition;
    // Without an effect template the message is skipped, but the damage still goes ahead.
    if (effect()) self->RpcSpawnNonTargetEffect(name, IsFollow, centre);
    // Consumed: a second application without a new cast start does nothing.
    self->NonTargetSkillPosition = {0.0f, 0.0f};
    int found = SkillTargeting::ScanSquare(*self, centre, hitRange, colliders_Apply);
    int32_t drained = 0;
    for (int i = 0; i < found; ++i) {
        Entity* victim = SkillTargeting::VisibleVictimOf(*self, colliders_Apply[i]);
        if (!victim || !self->CanAttack(victim)) continue;
        int32_t physical = SkillTargeting::Plain(physicalDamage.Get(skillLevel), self->physicalAtk());
        int32_t magical = SkillTargeting::Plain(magicalDamage.Get(skillLevel), self->magicalAtk());
        self->DealDamageAt(*victim, name, physical, magical, self->addFixedDamage(), HitDiv, 0.0f, 0.0f);
        // Sums the amounts dealt out, not the health actually lost: 150 physical and 50 magical on
        // two victims make 400.
        drained += physical + magical;
        if (IsGravity) SkillTargeting::Pull(*self, *victim, centre);
    }
    SkillTargeting::Drain(*self, drained, HitDiv);
}

void NonTargetAreaDamage::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "effectPath", effectPath);
    AssetJson::Read(json, "IsFollow", IsFollow);
    AssetJson::Read(json, "castTargetSelft", castTargetSelft);
    AssetJson::Read(json, "IsGravity", IsGravity);
    AssetJson::Read(json, "hitRange", hitRange);
}
