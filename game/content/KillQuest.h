#pragma once

#include <string>

#include "game/content/ScriptableQuest.h"

// Kill killAmount monsters made from the killTarget template.
class KillQuest : public ScriptableQuest {
public:
    // Resource path of the monster template; a monster counts when its object
    // carries the template's name.
    std::string killTarget;
    int32_t killAmount = 0;

    // The template's name: the last part of its path, "" when unset.
    std::string killTargetName() const;

    void OnKilled(PlayerBase& player, int32_t questIndex, const EntityBase& victim) const override;
    bool IsFulfilled(const PlayerBase& player, const Quest& quest) const override;
    // An amount of 0 or less shows 0.
    int32_t ProgressValue(const PlayerBase& player, const Quest& quest) const override;
    std::string ToolTip(const PlayerBase& player, const Quest& quest) const override;

    void Load(const nlohmann::json& json) override;
};
