/*
 * Adds a potion's authored amounts to the player and the active pet, then takes one unit from the
 * slot. Load fills those amounts from JSON, after the base class has read its own fields.
 */
#include "game/content/PotionItem.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/actors/base/PetBase.h"
#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"

namespace {

// A large authored amount ("heals everything") must not wrap a full bar into
// a negative one; the setters clamp the sum to the bar.
int32_t Plus(int32_t current, int32_t amount) {
    // Added in 64 bits so the sum itself cannot overflow: 2147483600 + 100 gives 2147483700, which
    // is then clamped to 2147483647.
    int64_t sum = int64_t{current} + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void PotionItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    UsableItem::Use(player, inventoryIndex);
    player.SetHealth(Plus(player.health(), usageHealth));
    player.SetMana(Plus(player.mana(), usageMana));
    player.SetExperience(player.experience() + usageExperience);
    player.SetSkillExperience(player.skillExperience() + usageSkillExperience);
    // Without an active pet this part is skipped, and the unit is still consumed below.
    if (EntityBase* pet = player.activePet()) pet->SetHealth(Plus(pet->health(), usagePetHealth));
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
