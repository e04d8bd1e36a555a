#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/UsableItem.h"

namespace engine {
class Template;
}
class ScriptableSkill;

// A book that teaches its user one skill of the user's class, once.
class VOK_ItemSkillLearn : public UsableItem {
public:
    // Player templates; empty lets every class learn.
    std::vector<const engine::Template*> allowedClasses;
    int32_t requiredRealm = 0;
    int32_t requiredAlliedRealm = 0;
    const ScriptableSkill* learnedSkill = nullptr;
    std::string learnedMessage = " 스킬을 배웠습니다.";
    std::string errorMessage = "배울수없는 스킬입니다.";
    int32_t decreaseAmount = 1;

    // Raises the player's record of the skill from 0 to 1 and spends the
    // units. A skill the class does not list, one already learned, a class
    // not allowed, or no record of the skill: errorMessage and the book stays.
    // Too few units: nothing.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    std::string ToolTip(const ItemSlot& slotInfo) const override;
    void Load(const nlohmann::json& json) override;
};
