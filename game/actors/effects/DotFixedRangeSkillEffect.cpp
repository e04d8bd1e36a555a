/*
 * Runs a stationary area effect whose damage and healing are decided on the server, while a client
 * copy only takes its initial position. Each fixed step first makes sure the caster still exists,
 * then scans and applies a tick if one is due, and finally counts down the tick and life timers.
 * The decay timer started at spawn is a second limit, independent of DotLife.
 */
#include "game/actors/effects/DotFixedRangeSkillEffect.h"

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"

void DotFixedRangeSkillEffect::DeclareFields(engine::FieldTable& fields) {
    SkillEffect::DeclareFields(fields);
    fields.Field("decayTime", &DotFixedRangeSkillEffect::decayTime);
}

void DotFixedRangeSkillEffect::OnStartServer() { StartDecay(decayTime); }

void DotFixedRangeSkillEffect::OnStartClient() {
    if (!IsServer() && caster()) InvokeInitialPosition();
}

void DotFixedRangeSkillEffect::FixedStep() {
    if (!IsServer() || Ended()) return;
    Entity* self = caster();
    if (CasterLost(self)) {
        End();
        return;
    }
    // The counter starts at 0, so the first step ticks at once. A DotTick of 1 falls by 0.1 a step
    // and ticks again ten steps later.
    if (DotNowTick <= 0.0f) {
        DotNowTick = DotTick;
        int found = SkillTargeting::ScanSquare(*self, Position2D(), DotRange, colliders_FixedUpdate);
        int32_t drained = 0;
        for (int i = 0; i < found; ++i) {
            Entity* entity = SkillTargeting::VictimOf(colliders_FixedUpdate[i]);
            if (!entity) continue;
            bool attackable = self->CanAttack(entity);
            // Healing inverts the attack test and adds nothing to drained.
            if (isHeal) {
                // The caster, its allies and whatever else it may not attack.
                if (!attackable)
                    self->AddHpMpAt(*entity, skillName, SkillTargeting::Plain(physicalDamage, self->physicalAtk()),
                                    SkillTargeting::Plain(magicalDamage, self->magicalAtk()), HitDiv);
                continue;
            }
            if (!attackable || entity->health() <= 0) continue;
            if (IsGravity) SkillTargeting::Pull(*self, *entity, Position2D());
            drained += Hit(*self, *entity, skillName, physicalDamage, magicalDamage, stunChance, stunTime);
        }
        SkillTargeting::Drain(*self, drained, HitDiv);
    }
    // Life is tested after the tick, so a tick due on the last step still lands.
    if (DotLife < 0.0f) {
        End();
        return;
    }
    DotNowTick -= 0.1f;
    DotLife -= 0.1f;
}
