#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/QuestTalkBox.h"

// The reincarnation service of an NPC, offered when isReincarnation is set.
struct Reincarnation {
    bool isReincarnation = false;
    int32_t needGold = 100000;
    std::string SelectName;
    std::vector<QuestTalkBox> TalkBoxs;

    static Reincarnation FromJson(const nlohmann::json& json);
};
