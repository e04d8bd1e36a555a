/*
 * Adds the effect's pivot and fixed direction to the fields its animation base class declares
 * first.
 */
#include "game/client/ClientSkillEffectAnimation.h"

void ClientSkillEffectAnimation::DeclareFields(engine::FieldTable& fields) {
    SkillAnimationBody::DeclareFields(fields);
    fields.Field("effectAnimationPivot", &SkillEffectAnimation::effectAnimationPivot);
    fields.Field("fixedDirection", &SkillEffectAnimation::fixedDirection);
}
