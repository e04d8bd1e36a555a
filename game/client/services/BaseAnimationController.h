#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class Entity;

// Sprite animation of an actor; the presentation derives the real one.
class BaseAnimationController : public engine::Component {
public:
    // Animation flags by animation number (IDLE 0, ATTACK 1, MOVING 2, MAGIC 3,
    // SHOOTING 4, ...), cleared and set by the owner each frame.
    std::vector<bool> States;

    virtual void Initialize(Entity& owner) = 0;
    // Stores one animation's play time; true when it changed.
    virtual bool ChangeAnimationPlayTime(int animation, float playTime) = 0;
    virtual void ChangeDirection(engine::Vector3 angle) = 0;
    virtual void ChangeAnimation(bool interrupt) = 0;
    virtual void OnUpdate() = 0;
    virtual void StartFadeInAnimation() = 0;
};
