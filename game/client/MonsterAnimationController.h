#pragma once

#include "game/client/FrameAnimationController.h"

// Monsters: five animations (IDLE, ATTACK, MOVING, MAGIC, dead at 4); the
// end of a fade-in shows the appear effect.
class MonsterAnimationController : public FrameAnimationController {
public:
    static constexpr int DEAD = 4;
    // Marks a play time the monster's set-up has not replaced yet.
    static constexpr float UnsetPlayTime = 2147483648.0f;

    void Initialize(Entity& owner) override;
    using FrameAnimationController::ChangeAnimation;
    void ChangeAnimation() override;

protected:
    float FrameTimeFor(int, float playTime) const override { return playTime / 3.0f; }
    void OnFadeInEnd() override;
};
