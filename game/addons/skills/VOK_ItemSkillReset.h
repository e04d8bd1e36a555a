#pragma once

#include <cstdint>
#include <string>

#include "game/content/UsableItem.h"

// A book that takes every learned skill back to where the character started
// (level 1 for a starting skill, else 0) and refunds the skill experience
// their upgrades cost.
class VOK_ItemSkillReset : public UsableItem {
public:
    std::string resetMessage = "스킬이 리셋됩니다.";
    int32_t decreaseAmount = 1;

    // Too few units: nothing.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    void Load(const nlohmann::json& json) override;
};
