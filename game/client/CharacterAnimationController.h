#pragma once

#include "game/client/FrameAnimationController.h"

// Players and NPCs: eight animations (IDLE, ATTACK, MOVE, MAGIC, SHOOTING,
// the attack- and magic-cast holds, DEAD); the dead animation re-chooses
// every frame.
class CharacterAnimationController : public FrameAnimationController {
public:
    static constexpr int CHARACTER_IDLE_ANIMATION_INDEX = 4;
    static constexpr int DEAD = 7;

    void Initialize(Entity& owner) override;
    using FrameAnimationController::ChangeAnimation;
    void ChangeAnimation() override;
    bool IsDeadAnimation() const override { return States.size() > DEAD && States[DEAD]; }

protected:
    float FrameTimeFor(int animation, float playTime) const override;
};
