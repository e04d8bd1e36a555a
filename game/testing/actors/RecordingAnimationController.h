/*
 * Takes the place of an animation controller and notes what it is told without animating anything.
 * Each override adds its name to one shared list, and those with arguments worth checking add them
 * to a list of their own, so tests can compare both the order across methods and the values.
 * Nothing here empties the lists.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "game/client/services/BaseAnimationController.h"

// Records the animation calls, in order, with the play times and directions given.
class RecordingAnimationController : public BaseAnimationController {
public:
    std::vector<std::string> calls;
    // The arguments of ChangeAnimationPlayTime, ChangeDirection and ChangeAnimation, in order.
    std::vector<std::pair<int, float>> playTimes;
    // The nth entry belongs to the nth "ChangeDirection" in calls, as both grow together.
    std::vector<engine::Vector3> directions;
    std::vector<bool> interrupts;
    // Null until Initialize is called; the entity is only pointed to, not owned.
    Entity* owner = nullptr;

    void Initialize(Entity& entity) override {
        owner = &entity;
        calls.push_back("Initialize");
    }
    bool ChangeAnimationPlayTime(int animation, float playTime) override {
        calls.push_back("ChangeAnimationPlayTime");
        playTimes.emplace_back(animation, playTime);
        // The answer is false whatever animation and time are passed.
        return false;
    }
    void ChangeDirection(engine::Vector3 angle) override {
        calls.push_back("ChangeDirection");
        directions.push_back(angle);
    }
    void ChangeAnimation(bool interrupt) override {
        calls.push_back("ChangeAnimation");
        interrupts.push_back(interrupt);
    }
    void OnUpdate() override { calls.push_back("OnUpdate"); }
    void StartFadeInAnimation() override { calls.push_back("StartFadeInAnimation"); }
};
