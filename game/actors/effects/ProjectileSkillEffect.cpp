/*
 * Flies a projectile in a straight line on server and client alike, while only the server looks
 * for victims and ends the effect. InitializeInfo must run first, from either start hook: it fixes
 * the start point and the course that FixedStep then follows until a hit, CastRange, the decay
 * timer or a lost caster stops it.
 */
#include "game/actors/effects/ProjectileSkillEffect.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"

void ProjectileSkillEffect::DeclareFields(engine::FieldTable& fields) {
    SkillEffect::DeclareFields(fields);
    fields.Field("speed", &ProjectileSkillEffect::speed);
    fields.Field("angleDist", &ProjectileSkillEffect::angleDist);
    fields.Field("decayTime", &ProjectileSkillEffect::decayTime);
}

void ProjectileSkillEffect::OnStartServer() {
    InitializeInfo();
    StartDecay(decayTime);
}

void ProjectileSkillEffect::OnStartClient() {
    if (!IsServer()) SetInitialPosition();
}

void ProjectileSkillEffect::SetInitialPosition() {
    if (target() && caster()) InvokeInitialPosition();
    InitializeInfo();
}

void ProjectileSkillEffect::InitializeInfo() {
    // Set even when target or caster is missing, so FixedStep still runs and the server can end an
    // effect whose caster is lost.
    _isInitialize = true;
    engine::Transform& transform = GetTransform();
    Entity* aimed = target();
    if (!aimed || !caster()) return;
    InvokeInitialPosition();
    _startPosition = transform.Position();
    engine::Vector3 to = aimed->GetTransform().Position() - _startPosition;
    // With the target straight to the right and angleDist 90, a is pi/2 and the move vector points
    // straight up.
    float a = std::atan2(to.y, to.x) + angleDist * std::numbers::pi_v<float> / 180.0f;
    _moveVector = {std::cos(a), std::sin(a), 0.0f};
    engine::Vector3 euler = transform.EulerAngles();
    float degrees = a * 180.0f / std::numbers::pi_v<float>;
    // For an object turned about y the z angle is mirrored: 30 degrees becomes 150.
    transform.SetEulerAngles({euler.x, euler.y, euler.y == 0.0f ? degrees : 180.0f - degrees});
    _checkTimeDelta = 0;
}

void ProjectileSkillEffect::FixedStep() {
    if (!_isInitialize || Ended()) return;
    float step = GetScene().GetTime().FixedDeltaTime();
    if (IsServer()) {
        Entity* self = caster();
        if (CasterLost(self)) {
            End();
            return;
        }
        if (_checkTimeDelta > COLLISION_CHECK_TIME) {
            // Subtracting instead of zeroing keeps the remainder, so a late check does not push
            // back the following ones.
            _checkTimeDelta -= COLLISION_CHECK_TIME;
            int found =
                SkillTargeting::ScanSquare(*self, Position2D(), PROJECTILE_SKILL_EFFECT_RANGE, colliders_FixedUpdate);
            for (int i = 0; i < found; ++i) {
                Entity* hit = SkillTargeting::VictimOf(colliders_FixedUpdate[i]);
                if (!hit || !self->CanAttack(hit) || hit->health() <= 0) continue;
                SkillTargeting::Drain(
                    *self, Hit(*self, *hit, skillName, physicalDamage, magicalDamage, stunChance, stunTime), HitDiv);
                End();
                return;
            }
        }
        _checkTimeDelta += step;
    }
    GetTransform().SetPosition(GetTransform().Position() + _moveVector * speed * step);
    // The distance is taken after the move, so the default CastRange of 0 ends the effect on the
    // first step that moves it.
    if (IsServer() && engine::Vector3::Distance(_startPosition, GetTransform().Position()) > CastRange) End();
}
