/*
 * Measures a gathering quest against the player's inventory and takes the items on completion.
 * Counting and removal both build an Item from the gatherItem template, so they look for the same
 * thing. Load fills the two fields that the other methods read.
 */
#include "game/content/GatherQuest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/Quest.h"
#include "game/content/ScriptableItem.h"
#include "game/content/TextFormat.h"

// Dereferences gatherItem, so callers must rule out null first.
int32_t GatherQuest::Gathered(const PlayerBase& player) const { return player.InventoryCount(Item(*gatherItem)); }

bool GatherQuest::IsFulfilled(const PlayerBase& player, const Quest&) const {
    // The null test has to stay on the left, as it keeps Gathered from running without an item.
    return gatherItem != nullptr && Gathered(player) >= gatherAmount;
}

int32_t GatherQuest::ProgressValue(const PlayerBase& player, const Quest&) const {
    // Keeps a null item out of Gathered and a zero or negative amount out of Percent.
    if (gatherItem == nullptr || gatherAmount <= 0) return 0;
    return Percent(static_cast<float>(Gathered(player)), static_cast<float>(gatherAmount));
}

void GatherQuest::OnCompleted(PlayerBase& player, const Quest&) const {
    // Partial removal stays when the inventory holds fewer.
    if (gatherItem != nullptr && gatherAmount > 0) player.InventoryRemove(Item(*gatherItem), gatherAmount);
}

std::string GatherQuest::ToolTip(const PlayerBase& player, const Quest& quest) const {
    std::string tip = ScriptableQuest::ToolTip(player, quest);
    TextFormat::Replace(tip, "{GATHERAMOUNT}", std::to_string(gatherAmount));
    if (gatherItem != nullptr) {
        TextFormat::Replace(tip, "{GATHERITEM}", gatherItem->name);
        // Capped at the goal: 12 carried for a goal of 10 shows 10.
        TextFormat::Replace(tip, "{GATHERED}", std::to_string(std::min(Gathered(player), gatherAmount)));
    }
    return tip;
}

void GatherQuest::Load(const nlohmann::json& json) {
    ScriptableQuest::Load(json);
    gatherItem = ContentLoader::Reference<ScriptableItem>(json, "gatherItem");
    AssetJson::Read(json, "gatherAmount", gatherAmount);
}
