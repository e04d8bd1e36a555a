#include "game/content/PotionItem.h"

#include <nlohmann/json.hpp>

#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/content/AssetJson.h"

void PotionItem::Use(Player& player, int32_t inventoryIndex) const {
    UsableItem::Use(player, inventoryIndex);
    player.SetHealth(player.health() + usageHealth);
    player.SetMana(player.mana() + usageMana);
    player.SetExperience(player.experience() + usageExperience);
    player.SetSkillExperience(player.skillExperience() + usageSkillExperience);
    if (Entity* pet = player.activePet()) pet->SetHealth(pet->health() + usagePetHealth);
    DecreaseSlot(player, inventoryIndex, 1);
}

void PotionItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    AssetJson::Read(json, "usageHealth", usageHealth);
    AssetJson::Read(json, "usageMana", usageMana);
    AssetJson::Read(json, "usageExperience", usageExperience);
    AssetJson::Read(json, "usageSkillExperience", usageSkillExperience);
    AssetJson::Read(json, "usagePetHealth", usagePetHealth);
}
