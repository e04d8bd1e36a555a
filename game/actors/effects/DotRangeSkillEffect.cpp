/*
 * Moves an area in a straight line and damages attackable entities inside it at intervals.
 * Start-up fixes the origin and direction once, so the area does not follow a target that moves
 * later. Server and clients both advance the position, but only the server scans, hits and ends
 * the effect.
 */
#include "game/actors/effects/DotRangeSkillEffect.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"

void DotRangeSkillEffect::DeclareFields(engine::FieldTable& fields) {
    SkillEffect::DeclareFields(fields);
    fields.Field("speed", &DotRangeSkillEffect::speed);
    fields.Field("decayTime", &DotRangeSkillEffect::decayTime);
}

void DotRangeSkillEffect::OnStartServer() {
    InitializeInfo();
    StartDecay(decayTime);
}

void DotRangeSkillEffect::OnStartClient() {
    if (!IsServer()) SetInitialPosition();
}

void DotRangeSkillEffect::SetInitialPosition() {
    // The position must be settled before InitializeInfo, which records it as the origin. Without
    // a caster the copy still counts as initialized but has no direction.
    if (caster()) InvokeInitialPosition();
    InitializeInfo();
}

void DotRangeSkillEffect::InitializeInfo() {
    _isInitialize = true;
    _startPosition = GetTransform().Position();
    Entity* self = caster();
    Entity* aimed = self ? self->target() : nullptr;
    // Without both the area stands where it was spawned.
    if (!aimed) return;
    engine::Vector3 to = aimed->GetTransform().Position() - self->GetTransform().Position();
    // The angle reduces the offset to unit length: (3, 4) becomes (0.6, 0.8). If caster and target
    // share a position, atan2 gives 0 and the area flies along positive x.
    float a = std::atan2(to.y, to.x);
    _moveVector = {std::cos(a), std::sin(a), 0.0f};
}

void DotRangeSkillEffect::FixedStep() {
    if (!_isInitialize || Ended()) return;
    float step = GetScene().GetTime().FixedDeltaTime();
    if (IsServer()) {
        Entity* self = caster();
        if (CasterLost(self)) {
            End();
            return;
        }
        // Hits are taken at the position before this step's move.
        if (DotNowTick <= 0.0f) {
            DotNowTick = DotTick;
            int found = SkillTargeting::ScanSquare(*self, Position2D(), DotRange, colliders_FixedUpdate);
            int32_t drained = 0;
            for (int i = 0; i < found; ++i) {
                Entity* hit = SkillTargeting::VictimOf(colliders_FixedUpdate[i]);
                if (!hit || !self->CanAttack(hit) || hit->health() <= 0) continue;
                drained += Hit(*self, *hit, skillName, physicalDamage, magicalDamage, stunChance, stunTime);
            }
            SkillTargeting::Drain(*self, drained, HitDiv);
        }
        DotNowTick -= 0.1f;
    }
    GetTransform().SetPosition(GetTransform().Position() + _moveVector * speed * step);
    // Range is measured from the origin, not from the caster, who may have walked on.
    if (IsServer() && engine::Vector3::Distance(_startPosition, GetTransform().Position()) > CastRange) End();
}
