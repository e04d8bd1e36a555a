#pragma once

#include <string>

#include "engine/core/Log.h"
#include "game/client/services/UIPopup.h"

// The bot's message popup: what the server told it, kept for its summary and logged.
class BotPopup : public UIPopup {
public:
    void Show(const std::string& message, UIPopupButtonEvent) override {
        engine::Log::Info("bot: the server says: " + message);
        last = message;
    }
    std::string last;
};
