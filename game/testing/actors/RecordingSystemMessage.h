/*
 * Appends each requested popup, text and colour together, in call order, without calling the base
 * class, so repeated messages stay as separate entries.
 */
#pragma once

#include <string>
#include <vector>

#include "game/client/services/UISystemMessage.h"

// Records the floating messages asked for.
class RecordingSystemMessage : public UISystemMessage {
public:
    struct Popup {
        std::string message;
        engine::render::Color color;
    };
    std::vector<Popup> popups;

    void CreateMessagePopup(const std::string& message, engine::render::Color fontColor) override {
        popups.push_back({message, fontColor});
    }
};
