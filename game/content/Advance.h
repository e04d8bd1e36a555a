#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/QuestTalkBox.h"

// The class line a class advance leads into; the same numbers as a player's
// AdvanceJob, where 0 means no advance yet.
enum class AdvanceType : int32_t { Tanker = 1, DPS = 2, Healer = 3 };

// A class-advance service an NPC offers.
struct Advance {
    int32_t needGold = 100000;
    AdvanceType advanceType = AdvanceType::Tanker;
    std::string SelectName;
    std::vector<QuestTalkBox> TalkBoxs;

    static Advance FromJson(const nlohmann::json& json);
};
