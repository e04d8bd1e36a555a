/*
 * Resolves the quest path through the content loader into a typed pointer, and leaves each flag at
 * its default of true when its key is absent.
 */
#include "game/content/ScriptableQuestOffer.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableQuest.h"

ScriptableQuestOffer ScriptableQuestOffer::FromJson(const nlohmann::json& json) {
    ScriptableQuestOffer offer;
    offer.quest = ContentLoader::Reference<ScriptableQuest>(json, "quest");
    AssetJson::Read(json, "acceptHere", offer.acceptHere);
    AssetJson::Read(json, "completeHere", offer.completeHere);
    return offer;
}
