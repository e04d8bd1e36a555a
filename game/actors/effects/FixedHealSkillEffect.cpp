/*
 * On the server, each fixed step scans the square around the effect for an entity the caster may
 * not attack, adds HP and MP to the first one found and ends. Clients only send the start
 * messages.
 */
#include "game/actors/effects/FixedHealSkillEffect.h"

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/TextFormat.h"

void FixedHealSkillEffect::DeclareFields(engine::FieldTable& fields) {
    SkillEffect::DeclareFields(fields);
    fields.Field("addHp", &FixedHealSkillEffect::addHp);
    fields.Field("addMp", &FixedHealSkillEffect::addMp);
}

void FixedHealSkillEffect::OnStartClient() {
    if (!IsServer() && caster()) InvokeInitialPosition();
}

void FixedHealSkillEffect::FixedStep() {
    if (!IsServer() || Ended()) return;
    Entity* self = caster();
    if (CasterLost(self)) {
        End();
        return;
    }
    int found = SkillTargeting::ScanSquare(*self, Position2D(), Range, colliders_FixedUpdate);
    for (int i = 0; i < found; ++i) {
        Entity* entity = SkillTargeting::VictimOf(colliders_FixedUpdate[i]);
        if (!entity || self->CanAttack(entity)) continue;
        self->AddHpMpAt(*entity, skillName, TextFormat::Truncate(addHp), TextFormat::Truncate(addMp), HitDiv);
        End();
        return;
    }
    // The scan comes before this test, so even the default Life of -1 gets one scan.
    if (Life < 0.0f) {
        End();
        return;
    }
    Life -= 0.1f;
}
