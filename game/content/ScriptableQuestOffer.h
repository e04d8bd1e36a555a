#pragma once

#include <nlohmann/json_fwd.hpp>

class ScriptableQuest;

// One quest an NPC offers: whether it can be accepted, and handed in, here.
struct ScriptableQuestOffer {
    const ScriptableQuest* quest = nullptr;
    bool acceptHere = true;
    bool completeHere = true;

    // Authored as {"quest": resource path, "acceptHere": .., "completeHere": ..}.
    static ScriptableQuestOffer FromJson(const nlohmann::json& json);
};
