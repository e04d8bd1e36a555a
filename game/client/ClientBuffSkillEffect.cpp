/*
 * Counts down a lifetime and, until it runs out, keeps the effect on its target in one of three
 * ways. With spawnBuff and spawnMove it wanders near the target while the buff lasts, with
 * spawnMove alone it sits on the target while the buff lasts, and otherwise it follows without
 * looking at buffs. FollowBuff decides whether the effect may still move, and WanderStep does one
 * step of the roaming.
 */
#include "game/client/ClientBuffSkillEffect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/Entity.h"

engine::Vector3 ClientBuffSkillEffect::TargetCentre() const {
    Entity* buffed = target.Get();
    if (buffed && buffed->collider) return buffed->collider->GetBounds().center;
    return buffed ? buffed->GetTransform().Position() : GetTransform().Position();
}

// Needs a live target, which Tick checks first. A missing buff ends the effect only after it has
// been seen once, so an effect that exists before its buff waits in place.
bool ClientBuffSkillEffect::FollowBuff() {
    Entity* buffed = target.Get();
    if (buffed->GetBuffIndexByName(buffName) != -1) {
        _isSyncBuff = true;
        return true;
    }
    if (_isSyncBuff) GetScene().Destroy(GetGameObject());
    return false;
}

void ClientBuffSkillEffect::Tick() {
    _safeDestory -= GetTime().DeltaTime();
    if (_safeDestory < 0.0f) {
        GetScene().Destroy(GetGameObject());
        return;
    }
    // Without a target the effect stays where it is until the countdown destroys it.
    if (!target.Get()) return;
    if (spawnBuff && spawnMove) {
        if (FollowBuff()) WanderStep();
    } else if (spawnMove) {
        if (FollowBuff()) GetTransform().SetPosition(TargetCentre());
    } else {
        GetTransform().SetPosition(TargetCentre());
    }
}

// Distance from the centre picks the behaviour: beyond 5 units it jumps back, between 3 and 5 it
// heads for the centre, and within 3 it starts a random leg when the timer runs out.
void ClientBuffSkillEffect::WanderStep() {
    engine::Transform& own = GetTransform();
    _randomMoveRefreshDelta += GetTime().DeltaTime();
    engine::Vector3 c = TargetCentre();
    engine::Vector3 at = own.Position();
    float d = std::hypot(c.x - at.x, c.y - at.y);
    if (d > _randomMoveOverDistance) {
        own.SetPosition(c);
        _randomMoveDirection = {0.0f, 0.0f, 0.0f};
        // Leaves one second on the timer: with a delay of 3 it starts at 2, so the next random leg
        // follows soon after the jump.
        _randomMoveRefreshDelta = _randomMoveRefreshDelay - 1.0f;
    } else if (d > _randomMoveMaxDistance) {
        _randomMoveResultPosition = c;
        float a = std::atan2(c.y - at.y, c.x - at.x);
        // The direction is a whole step per call, 0.08 units long by default.
        _randomMoveDirection = {std::cos(a) * _randomMoveSpeed, std::sin(a) * _randomMoveSpeed, 0.0f};
        _randomMoveRefreshDelta = 0.0f;
    } else if (_randomMoveRefreshDelta > _randomMoveRefreshDelay) {
        // The whole number is taken as radians, as authored.
        float k = static_cast<float>(engine::Random::Range(0, 360));
        float r = engine::Random::Range(0.0f, _randomMoveMaxDistance);
        _randomMoveResultPosition = at + engine::Vector3{r * std::cos(k), r * std::sin(k), 0.0f};
        _randomMoveDirection = {std::cos(k) * _randomMoveSpeed, std::sin(k) * _randomMoveSpeed, 0.0f};
        _randomMoveRefreshDelta = 0.0f;
    }
    if (_randomMoveDirection == engine::Vector3{0.0f, 0.0f, 0.0f}) return;
    own.SetPosition(own.Position() + _randomMoveDirection);
    // A purely vertical step keeps the previous facing.
    if (_randomMoveDirection.x != 0.0f) {
        engine::Vector3 facing =
            _randomMoveDirection.x > 0.0f ? engine::Vector3{0.0f, 180.0f, 0.0f} : engine::Vector3{0.0f, 0.0f, 0.0f};
        if (own.EulerAngles().y != facing.y) own.SetEulerAngles(facing);
    }
    engine::Vector3 now = own.Position();
    // The arrival radius of 0.1 is wider than the default step of 0.08, so a straight leg cannot
    // step over its end point.
    if (std::hypot(_randomMoveResultPosition.x - now.x, _randomMoveResultPosition.y - now.y) < 0.1f)
        _randomMoveDirection = {0.0f, 0.0f, 0.0f};
}
