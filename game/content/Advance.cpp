/*
 * Builds an Advance from JSON; an absent needGold keeps the struct's 100000, while an advanceType
 * outside 1 to 3 throws.
 */
#include "game/content/Advance.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"

Advance Advance::FromJson(const nlohmann::json& json) {
    Advance advance;
    AssetJson::Read(json, "needGold", advance.needGold);
    AssetJson::ReadEnum(json, "advanceType", advance.advanceType, AdvanceType::Tanker, AdvanceType::Healer);
    AssetJson::Read(json, "SelectName", advance.SelectName);
    advance.TalkBoxs = QuestTalkBox::ListFromJson(json, "TalkBoxs");
    return advance;
}
