/*
 * Builds one drop entry from JSON; its item points at the definition ContentLoader resolves and is
 * not a copy.
 */
#include "game/content/ItemDropChance.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"

ItemDropChance ItemDropChance::FromJson(const nlohmann::json& json) {
    ItemDropChance entry;
    entry.item = ContentLoader::Reference<ScriptableItem>(json, "item");
    AssetJson::Read(json, "probability", entry.probability);
    return entry;
}
