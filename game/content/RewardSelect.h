#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

class ScriptableItem;

// One reward a player may choose on completing a quest.
struct RewardSelect {
    std::string SelectMessage;
    int64_t rewardGold = 0;
    int64_t rewardExperience = 0;
    const ScriptableItem* rewardItem = nullptr;
    int32_t rewardItemAmount = 1;

    static RewardSelect FromJson(const nlohmann::json& json);
};
