#include "game/content/PassiveSkill.h"

bool PassiveSkill::CheckTarget(Entity&) const { return false; }

void PassiveSkill::Apply(Entity&, int32_t, const std::array<int32_t, 9>&) const {}
