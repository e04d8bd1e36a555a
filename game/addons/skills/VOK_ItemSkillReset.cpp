/*
 * Turns learned skill levels back into skill experience. Use walks the player's skill records
 * once, lowering each learned one and summing its refund, then pays the sum in one step and spends
 * the book last.
 */
#include "game/addons/skills/VOK_ItemSkillReset.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/actors/Player.h"
#include "game/content/AssetJson.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

void VOK_ItemSkillReset::Use(PlayerBase& player, int32_t inventoryIndex) const {
    auto* reader = dynamic_cast<Player*>(&player);
    if (!reader) throw std::logic_error("VOK_ItemSkillReset " + name + ": the user is not a player");
    if (decreaseAmount != 0 && reader->inventory[static_cast<size_t>(inventoryIndex)].amount < decreaseAmount) return;
    int64_t total = 0;
    for (size_t i = 0; i < reader->skills.Count(); ++i) {
        Skill skill = reader->skills[i];
        if (skill.level < 1) continue;
        // The value holds two things: the thousands mark a starting skill, the remainder sets the
        // price.
        const int32_t r = skill.data().requiredLevel.Get(1);
        // A required level of 1000 or more marks a skill every character starts with.
        const bool starting = r >= 1000;
        const int64_t c = int64_t{r % 1000} + 3;
        const int32_t lowest = starting ? 2 : 1;
        // Leaving level n refunds n * c. With r = 10 and level 3, c is 13 and the refund
        // (3+2+1)*13 = 78; with r = 1005, c is 8 and level 1 is kept, so (3+2)*8 = 40.
        for (int64_t n = skill.level; n >= lowest; --n) total += n * c;
        skill.level = starting ? 1 : 0;
        skill.dbChange = true;
        reader->skills.Set(i, skill);
    }
    if (total > 0) reader->SetSkillExperience(reader->skillExperience() + total);
    reader->TargetShowTextState(resetMessage);
    DecreaseSlot(player, inventoryIndex, decreaseAmount);
}

void VOK_ItemSkillReset::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    AssetJson::Read(json, "resetMessage", resetMessage);
    AssetJson::Read(json, "decreaseAmount", decreaseAmount);
}
