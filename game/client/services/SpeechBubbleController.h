#pragma once

#include <string>

#include "engine/core/Component.h"

class Entity;

// An actor's speech bubble; its text label lies on its object or below it.
class SpeechBubbleController : public engine::Component {
public:
    // Wraps and shows the text for the show time; entity is not used.
    virtual void ShowSpeechBubble(const std::string& message, Entity* entity) = 0;
    virtual void HideSpeechBubble() = 0;
    virtual void OnUpdate() = 0;
};
