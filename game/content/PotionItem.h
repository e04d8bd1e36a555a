#pragma once

#include "game/content/UsableItem.h"

// Restores health and mana, grants experience and heals the active pet.
class PotionItem : public UsableItem {
public:
    int32_t usageHealth = 0;
    int32_t usageMana = 0;
    int32_t usageExperience = 0;
    int32_t usageSkillExperience = 0;
    int32_t usagePetHealth = 0;

    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    void Load(const nlohmann::json& json) override;
};
