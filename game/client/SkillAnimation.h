#pragma once

#include "game/client/SkillAnimationBody.h"
#include "game/client/services/BaseSkillAnimation.h"

// A skill animation that stands where it was made (a cast animation, a
// buff's cast effect).
class SkillAnimation : public SkillAnimationBody<BaseSkillAnimation> {};
