#pragma once

#include "engine/ui/AnimationCurve.h"
#include "game/client/services/ShakeCamera.h"

namespace engine {
class FieldTable;
}

// Jolts its object around the world origin: steps alternate between an
// offset along a random angle and the origin, sized by the level and the
// curve, for _shakeTime seconds. A weaker request does not cut a shake short.
class ClientShakeCamera : public ShakeCamera {
public:
    static constexpr float SHAKE_INTERRUPT_RATIO = 0.8f;

    engine::ui::AnimationCurve _damageShakingCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
    float _shakeTime = 1.0f;
    float _shakeDelayTime = 0.05f;
    float _shakeDistance = 0.1f;
    bool _isChangeDirection = true;

    static void DeclareFields(engine::FieldTable& fields);

    void SetShakeCamera(float shakeLevel) override;
    float CurrentShakeLevel() const { return _currentShakeLevel; }
    bool IsShaking() const { return _isShaking; }

protected:
    void OnCreate() override;
    void Tick() override;

private:
    void Clear();
    void PlayShakeCamera(float shakeLevel);
    void ShakeStep(float value);

    float _accumulateDelayTime = 0.0f;
    bool _isShaking = false;
    float _elapseTime = 0.0f;
    int _shakeAngle = 0;
    float _currentShakeLevel = -1.0f;
};
