/*
 * Answers the casting steps so that a cast never goes ahead: both checks refuse, and applying the
 * skill does nothing.
 */
#include "game/content/PassiveSkill.h"

#include "engine/core/Transform.h"
#include "game/actors/base/EntityBase.h"

bool PassiveSkill::CheckTarget(EntityBase&) const { return false; }

bool PassiveSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    // Set although the answer is false, so the caller's variable holds a defined position either
    // way.
    destination = caster.GetTransform().Position().XY();
    return false;
}

void PassiveSkill::Apply(EntityBase&, int32_t, const std::array<int32_t, 9>&) const {}
