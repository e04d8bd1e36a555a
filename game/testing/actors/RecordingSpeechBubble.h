#pragma once

#include <string>
#include <vector>

#include "game/client/services/SpeechBubbleController.h"

// Counts the bubble's frame steps and keeps the texts shown.
class RecordingSpeechBubble : public SpeechBubbleController {
public:
    int updates = 0;
    std::vector<std::string> shown;
    void ShowSpeechBubble(const std::string& message, Entity*) override { shown.push_back(message); }
    void HideSpeechBubble() override {}
    void OnUpdate() override { ++updates; }
};
