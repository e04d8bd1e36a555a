/*
 * Builds dialogue pages from JSON: the list, then each page's text, then its option boxes. A list
 * field of another type throws std::invalid_argument.
 */
#include "game/content/QuestTalkBox.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"

QuestSelectBox QuestSelectBox::FromJson(const nlohmann::json& json) {
    QuestSelectBox box;
    AssetJson::Read(json, "SelectMessage", box.SelectMessage);
    // Next (0) and Access (2) are the two ends of the enum, so an enumerator added outside them
    // needs this range widened.
    AssetJson::ReadEnum(json, "Type", box.Type, QuestSelectType::Next, QuestSelectType::Access);
    return box;
}

QuestTalkBox QuestTalkBox::FromJson(const nlohmann::json& json) {
    QuestTalkBox page;
    AssetJson::Read(json, "Talk", page.Talk);
    // A page without options is valid and keeps an empty list.
    if (const nlohmann::json* boxes = AssetJson::Find(json, "QuestBoxs")) {
        if (!boxes->is_array()) throw std::invalid_argument("field 'QuestBoxs' must be a list");
        for (const nlohmann::json& box : *boxes) page.QuestBoxs.push_back(QuestSelectBox::FromJson(box));
    }
    return page;
}

std::vector<QuestTalkBox> QuestTalkBox::ListFromJson(const nlohmann::json& json, const char* key) {
    std::vector<QuestTalkBox> pages;
    const nlohmann::json* list = AssetJson::Find(json, key);
    if (!list) return pages;
    // The key comes from the caller, so the message names it.
    if (!list->is_array()) throw std::invalid_argument(std::string("field '") + key + "' must be a list");
    for (const nlohmann::json& page : *list) pages.push_back(FromJson(page));
    return pages;
}
