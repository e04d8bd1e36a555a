#pragma once

#include "game/content/ScriptableQuest.h"

class ScriptableItem;

// Carry gatherAmount of gatherItem. Progress is read from the inventory each
// time, so dropping the items undoes it.
class GatherQuest : public ScriptableQuest {
public:
    const ScriptableItem* gatherItem = nullptr;
    int32_t gatherAmount = 0;

    bool IsFulfilled(const PlayerBase& player, const Quest& quest) const override;
    // 0 without an item or with an amount of 0 or less.
    int32_t ProgressValue(const PlayerBase& player, const Quest& quest) const override;
    // Removes gatherAmount of the item from the inventory.
    void OnCompleted(PlayerBase& player, const Quest& quest) const override;
    std::string ToolTip(const PlayerBase& player, const Quest& quest) const override;

    void Load(const nlohmann::json& json) override;

private:
    int32_t Gathered(const PlayerBase& player) const;
};
