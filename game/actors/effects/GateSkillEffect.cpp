/*
 * At each check tick the server scans a small square around the gate and warps suitable party
 * players to TargetGatePos. The gate ends when GateLife runs out, the decay timer reaches zero or
 * the caster is lost, whichever comes first.
 */
#include "game/actors/effects/GateSkillEffect.h"

#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"

void GateSkillEffect::DeclareFields(engine::FieldTable& fields) {
    SkillEffect::DeclareFields(fields);
    fields.Field("GateCheckTick", &GateSkillEffect::GateCheckTick);
    fields.Field("decayTime", &GateSkillEffect::decayTime);
}

void GateSkillEffect::OnStartServer() { StartDecay(decayTime); }

void GateSkillEffect::OnStartClient() {
    if (!IsServer() && caster()) InvokeInitialPosition();
}

void GateSkillEffect::FixedStep() {
    if (!IsServer() || Ended()) return;
    Entity* self = caster();
    if (CasterLost(self)) {
        End();
        return;
    }
    // The counter starts at 0, so the first step scans at once; with GateCheckTick 1 the next scan
    // is about ten steps later.
    if (GateCheckTickNow <= 0.0f) {
        GateCheckTickNow = GateCheckTick;
        int found = SkillTargeting::ScanSquare(*self, Position2D(), 0.5f, colliders_FixedUpdate);
        for (int i = 0; i < found; ++i) {
            // Any party counts, not only the caster's.
            auto* player = dynamic_cast<Player*>(SkillTargeting::VictimOf(colliders_FixedUpdate[i]));
            if (!player || self->CanAttack(player) || !player->InParty() || player->PVPUser) continue;
            // A player already within 3 units of the target is left alone, so a gate near its own
            // target does not warp the same player repeatedly.
            if (engine::Vector2::Distance(SkillTargeting::PositionOf(*player), TargetGatePos) <= 3.0f) continue;
            self->WarpBySkill(*player, TargetGatePos);
        }
    }
    if (GateLife < 0.0f) {
        End();
        return;
    }
    GateCheckTickNow -= 0.1f;
    GateLife -= 0.1f;
}
