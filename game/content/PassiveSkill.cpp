#include "game/content/PassiveSkill.h"

#include "engine/core/Transform.h"
#include "game/actors/Entity.h"

bool PassiveSkill::CheckTarget(Entity&) const { return false; }

bool PassiveSkill::CheckDistance(Entity& caster, int32_t, engine::Vector2& destination, int32_t) const {
    destination = caster.GetTransform().Position().XY();
    return false;
}

void PassiveSkill::Apply(Entity&, int32_t, const std::array<int32_t, 9>&) const {}
