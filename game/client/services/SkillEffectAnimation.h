#pragma once

#include "game/client/services/BaseSkillAnimation.h"
#include "game/content/Skill.h"

// A skill animation placed by its actor: offset by a spawn pivot for the
// actor's facing and turned with it unless its direction is fixed.
class SkillEffectAnimation : public BaseSkillAnimation {
public:
    Skill::SkillPivot effectAnimationPivot = Skill::SkillPivot::Center;
    bool fixedDirection = false;
};
