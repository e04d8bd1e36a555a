/*
 * Builds a Reincarnation from its JSON object, starting from the member defaults and overwriting
 * them field by field, with the talk boxes parsed by QuestTalkBox.
 */
#include "game/content/Reincarnation.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"

Reincarnation Reincarnation::FromJson(const nlohmann::json& json) {
    Reincarnation reincarnation;
    AssetJson::Read(json, "isReincarnation", reincarnation.isReincarnation);
    AssetJson::Read(json, "needGold", reincarnation.needGold);
    AssetJson::Read(json, "SelectName", reincarnation.SelectName);
    reincarnation.TalkBoxs = QuestTalkBox::ListFromJson(json, "TalkBoxs");
    return reincarnation;
}
