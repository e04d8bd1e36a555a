#pragma once

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

// The screen shake of the main camera.
class ShakeCamera : public engine::Component {
public:
    static ShakeCamera* Instance(engine::Scene& scene) {
        return ServiceSingleton::Find<ShakeCamera>(scene, "ShakeCamera is Null");
    }
    virtual void SetShakeCamera(float shakeLevel) = 0;
};
