#pragma once

#include "game/content/UsableItem.h"

// Takes back every attribute point the player has spent.
class ResetStatItem : public UsableItem {
public:
    std::string resetMessage = "스탯이 리셋됩니다.";
    int32_t decreaseAmount = 1;

    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    void Load(const nlohmann::json& json) override;
};
