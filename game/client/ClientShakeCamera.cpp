/*
 * Shakes the camera by moving its object between the origin and an offset. SetShakeCamera decides
 * whether a request may replace the running shake, PlayShakeCamera resets the state and picks an
 * angle, and Tick advances the time and calls ShakeStep at intervals until Clear ends it.
 */
#include "game/client/ClientShakeCamera.h"

#include <cmath>
#include <numbers>

#include "engine/core/FieldTable.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ClientShakeCamera::DeclareFields(engine::FieldTable& fields) {
    fields.Field("_damageShakingCurve", &ClientShakeCamera::_damageShakingCurve);
    fields.Field("_shakeTime", &ClientShakeCamera::_shakeTime);
    fields.Field("_shakeDelayTime", &ClientShakeCamera::_shakeDelayTime);
    fields.Field("_shakeDistance", &ClientShakeCamera::_shakeDistance);
    fields.Field("_isChangeDirection", &ClientShakeCamera::_isChangeDirection);
}

void ClientShakeCamera::OnCreate() { Clear(); }

void ClientShakeCamera::Clear() {
    _elapseTime = 0.0f;
    GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    _isShaking = false;
    // Below zero, so that a request of level 0 also starts a shake on an idle camera.
    _currentShakeLevel = -1.0f;
}

void ClientShakeCamera::SetShakeCamera(float shakeLevel) {
    // With a shake time of 1 s, an equal level is ignored at 0.5 s and restarts the shake at 0.9
    // s.
    if (shakeLevel > _currentShakeLevel ||
        (shakeLevel == _currentShakeLevel && _elapseTime > _shakeTime * SHAKE_INTERRUPT_RATIO))
        PlayShakeCamera(shakeLevel);
}

void ClientShakeCamera::PlayShakeCamera(float shakeLevel) {
    Clear();
    _isShaking = true;
    _shakeAngle = engine::Random::Range(0, 360);
    _currentShakeLevel = shakeLevel;
    _accumulateDelayTime = _shakeDelayTime;
}

void ClientShakeCamera::Tick() {
    if (!_isShaking) return;
    _elapseTime += GetTime().DeltaTime();
    if (_accumulateDelayTime < _elapseTime) {
        // Moves on by one interval per tick, so a long frame still makes a single step.
        _accumulateDelayTime += _shakeDelayTime;
        ShakeStep(_damageShakingCurve.Evaluate(_elapseTime));
    }
    if (_elapseTime > _shakeTime) Clear();
}

void ClientShakeCamera::ShakeStep(float value) {
    engine::Transform& own = GetTransform();
    // The position itself tells which half of the jolt is due: away from the origin, this step
    // returns and may pick the next angle.
    if (own.Position() != engine::Vector3{0.0f, 0.0f, 0.0f}) {
        own.SetPosition({0.0f, 0.0f, 0.0f});
        if (_isChangeDirection) _shakeAngle = engine::Random::Range(0, 360);
        return;
    }
    if (_currentShakeLevel <= 0.0f) return;
    float r = _currentShakeLevel * _shakeDistance * value;
    float theta = static_cast<float>(_shakeAngle) * std::numbers::pi_v<float> / 180.0f;
    own.SetPosition({r * std::cos(theta), r * std::sin(theta), 0.0f});
}
