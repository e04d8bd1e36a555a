#pragma once

#include "engine/core/Component.h"

// An actor's speech bubble; its text label lies on its object or below it.
class SpeechBubbleController : public engine::Component {
public:
    virtual void OnUpdate() = 0;
};
