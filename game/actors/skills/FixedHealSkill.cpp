/*
 * Sets down a healing field near the caster's target instead of healing at once. CheckDistance
 * reports a destination and whether the target is near enough. Apply then picks the spot, fills a
 * copy of the effect template and spawns it, or does nothing without a target.
 */
#include "game/actors/skills/FixedHealSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/actors/Entity.h"
#include "game/actors/effects/FixedHealSkillEffect.h"
#include "game/actors/skills/SkillSpawn.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"

using engine::Vector2;

// Passes even without a target; CheckDistance is what turns that case down.
bool FixedHealSkill::CheckTarget(EntityBase&) const { return true; }

bool FixedHealSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, Vector2& destination, int32_t) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    Entity* target = self->target();
    if (!target) {
        destination = SkillTargeting::PositionOf(*self);
        return false;
    }
    destination = SkillTargeting::ClosestPoint(*self, *target);
    // The level's cast range is used without the caster's addCastRange bonus, unlike
    // SkillTargeting::StandardRange.
    return SkillTargeting::Distance(*self, *target) <= isNearSkill(castRange.Get(skillLevel));
}

void FixedHealSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    Entity* target = self ? self->target() : nullptr;
    if (!target) return;
    if (!fixedHealSkillEffect) {
        engine::Log::Warning(name + ": missing Fixed HealSkill");
        return;
    }
    // Towards the target by at most 1.5 x Range.
    Vector2 from = SkillTargeting::PositionOf(*self);
    Vector2 to = SkillTargeting::PositionOf(*target) - from;
    float most = Range * 1.5f;
    // With Range 2 the limit is 3: a target 5 units away puts the field 3 units out, and one 2
    // units away gets it on its own position. A caster targeting itself has a zero offset and
    // takes the first branch, so no direction is needed.
    Vector2 at = to.Magnitude() <= most ? from + to : from + to.Normalized() * most;
    auto* field = SkillSpawn::Create<FixedHealSkillEffect>(*self, *fixedHealSkillEffect, {at.x, at.y, 0.0f});
    if (!field) return;
    field->SetCaster(self);
    // Added to the template's own amounts, unscaled.
    field->addHp += healsHealth.Get(skillLevel);
    field->addMp += healsMana.Get(skillLevel);
    // addSkillTime is a fraction: 0.2 stretches a Life of 10 to 12.
    field->Life = Life * (1.0f + self->addSkillTime());
    field->Range = Range;
    field->HitDiv = HitDiv;
    field->skillName = name;
    SkillSpawn::Spawn(*self, field->GetGameObject());
}

void FixedHealSkill::Load(const nlohmann::json& json) {
    HealSkill::Load(json);
    fixedHealSkillEffect = ContentLoader::Reference<engine::Template>(json, "FixedHealSkillEffect");
    AssetJson::Read(json, "Range", Range);
    AssetJson::Read(json, "Life", Life);
}
