#pragma once

#include "game/client/SkillAnimationBody.h"
#include "game/client/services/SkillEffectAnimation.h"

// A skill animation on an actor (a hit, an effect object's art), placed at the
// actor's spawn pivot and turned with its facing.
class ClientSkillEffectAnimation : public SkillAnimationBody<SkillEffectAnimation> {
public:
    static void DeclareFields(engine::FieldTable& fields);
};
