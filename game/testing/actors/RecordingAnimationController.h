#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/client/services/BaseAnimationController.h"

// Records the animation calls, in order.
class RecordingAnimationController : public BaseAnimationController {
public:
    std::vector<std::string> calls;
    Entity* owner = nullptr;
    // The arguments of ChangeAnimationPlayTime and ChangeDirection, in order.
    std::vector<std::pair<int, float>> playTimes;
    std::vector<engine::Vector3> directions;

    void Initialize(Entity& entity) override {
        owner = &entity;
        calls.push_back("Initialize");
    }
    bool ChangeAnimationPlayTime(int animation, float playTime) override {
        calls.push_back("ChangeAnimationPlayTime");
        playTimes.emplace_back(animation, playTime);
        return false;
    }
    void ChangeDirection(engine::Vector3 angle) override {
        calls.push_back("ChangeDirection");
        directions.push_back(angle);
    }
    void ChangeAnimation(bool) override { calls.push_back("ChangeAnimation"); }
    void OnUpdate() override { calls.push_back("OnUpdate"); }
    void StartFadeInAnimation() override { calls.push_back("StartFadeInAnimation"); }
};
