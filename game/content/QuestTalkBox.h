#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Dialogue pages of quests and NPC services: each page's text and its options.
enum class QuestSelectType : int32_t { Next = 0, Cancle = 1, Access = 2 };

struct QuestSelectBox {
    std::string SelectMessage;
    QuestSelectType Type = QuestSelectType::Next;

    static QuestSelectBox FromJson(const nlohmann::json& json);
};

struct QuestTalkBox {
    std::string Talk;
    std::vector<QuestSelectBox> QuestBoxs;

    static QuestTalkBox FromJson(const nlohmann::json& json);
    // A list of pages authored under the key; absent or null gives none.
    static std::vector<QuestTalkBox> ListFromJson(const nlohmann::json& json, const char* key);
};
