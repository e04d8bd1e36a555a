/*
 * Builds one quest reward from JSON on top of the member defaults, resolving the item through
 * ContentLoader to a const definition pointer; ScriptableQuest::Load calls it for each entry of
 * Rewards.
 */
#include "game/content/RewardSelect.h"

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"

RewardSelect RewardSelect::FromJson(const nlohmann::json& json) {
    RewardSelect reward;
    AssetJson::Read(json, "SelectMessage", reward.SelectMessage);
    AssetJson::Read(json, "rewardGold", reward.rewardGold);
    AssetJson::Read(json, "rewardExperience", reward.rewardExperience);
    reward.rewardItem = ContentLoader::Reference<ScriptableItem>(json, "rewardItem");
    AssetJson::Read(json, "rewardItemAmount", reward.rewardItemAmount);
    return reward;
}
