#pragma once

#include "game/client/services/SpeechBubbleController.h"

// Counts the bubble's frame steps.
class RecordingSpeechBubble : public SpeechBubbleController {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
