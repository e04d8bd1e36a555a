#pragma once

#include <string>
#include <vector>

#include "game/client/services/BaseAnimationController.h"

// Records the animation calls, in order.
class RecordingAnimationController : public BaseAnimationController {
public:
    std::vector<std::string> calls;
    Entity* owner = nullptr;

    void Initialize(Entity& entity) override {
        owner = &entity;
        calls.push_back("Initialize");
    }
    bool ChangeAnimationPlayTime(int, float) override {
        calls.push_back("ChangeAnimationPlayTime");
        return false;
    }
    void ChangeDirection(engine::Vector3) override { calls.push_back("ChangeDirection"); }
    void ChangeAnimation(bool) override { calls.push_back("ChangeAnimation"); }
    void OnUpdate() override { calls.push_back("OnUpdate"); }
    void StartFadeInAnimation() override { calls.push_back("StartFadeInAnimation"); }
};
