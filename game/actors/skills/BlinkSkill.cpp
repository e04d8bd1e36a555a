/*
 * Jumps the caster to a random point nearby if its target is close. The checks do not ask for a
 * target, so Apply does nothing when there is none.
 */
#include "game/actors/skills/BlinkSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"

bool BlinkSkill::CheckTarget(EntityBase&) const { return true; }

bool BlinkSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

void BlinkSkill::Apply(EntityBase& caster, int32_t, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    Entity* target = self ? self->target() : nullptr;
    if (!target) return;
    engine::Vector3 from = self->GetTransform().Position();
    // A target at exactly nearRange still allows the jump.
    if (engine::Vector3::Distance(from, target->GetTransform().Position()) > nearRange) return;
    // The offset stays within moveRange of the starting point, in any direction, even towards the
    // target.
    self->WarpBySkill(*self, from.XY() + engine::Random::InsideUnitCircle() * moveRange);
}

void BlinkSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "nearRange", nearRange);
    AssetJson::Read(json, "moveRange", moveRange);
}
