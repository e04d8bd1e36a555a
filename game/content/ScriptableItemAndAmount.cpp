/*
 * Builds an item and amount pair from JSON, resolving the item path to a definition through
 * ContentLoader and keeping the default amount when absent.
 */
#include "game/content/ScriptableItemAndAmount.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"

ScriptableItemAndAmount ScriptableItemAndAmount::FromJson(const nlohmann::json& json) {
    ScriptableItemAndAmount entry;
    entry.item = ContentLoader::Reference<ScriptableItem>(json, "item");
    AssetJson::Read(json, "amount", entry.amount);
    return entry;
}
