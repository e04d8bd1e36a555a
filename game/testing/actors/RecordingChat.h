#pragma once

#include <string>
#include <vector>

#include "game/actors/states/PlayerChat.h"

// A player's chat component that keeps the information lines the server sent, then sends them.
class RecordingChat : public PlayerChat {
public:
    std::vector<std::string> sent;

    void TargetMsgInfo(const std::string& message) override {
        sent.push_back(message);
        PlayerChat::TargetMsgInfo(message);
    }
};
