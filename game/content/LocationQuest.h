#pragma once

#include "game/content/ScriptableQuest.h"

// Reach the trigger area that carries the quest's name.
class LocationQuest : public ScriptableQuest {
public:
    void OnLocation(PlayerBase& player, int32_t questIndex, const engine::physics::Collider2D& location) const override;
    bool IsFulfilled(const PlayerBase& player, const Quest& quest) const override;
    // Always 0: a place is reached or not.
    int32_t ProgressValue(const PlayerBase& player, const Quest& quest) const override;
    std::string ToolTip(const PlayerBase& player, const Quest& quest) const override;
};
