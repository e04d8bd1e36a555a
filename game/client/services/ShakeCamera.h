#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

// The screen shake of the main camera.
class ShakeCamera : public engine::Component {
public:
    // The cached shake of that scene, else the one on the main camera's object
    // or one of its parents; none (logged) when the main camera has none.
    static ShakeCamera* Instance(engine::Scene& scene) {
        if (ShakeCamera* cached = _instance.Get(); cached && &cached->GetScene() == &scene) return cached;
        engine::render::Camera* main = engine::render::Camera::Main(scene);
        ShakeCamera* found = main ? main->GetGameObject().GetComponentInParent<ShakeCamera>() : nullptr;
        if (!found) {
            engine::Log::Error("ShakeCamera is Null");
            return nullptr;
        }
        _instance = found;
        return found;
    }
    virtual void SetShakeCamera(float shakeLevel) = 0;

private:
    // A weak reference: a destroyed shake is never handed out.
    static inline engine::Handle<ShakeCamera> _instance;
};
