#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/content/Item.h"

// One slot of an inventory, equipment set, warehouse, trade offer or loot
// list. Copied by value: a changed copy is written back at its index.
struct ItemSlot {
    Item item;
    int32_t amount = 0;  // 0 means empty, whatever item holds
    int32_t enchantStat = 0;
    bool enchantEnd = false;
    bool changed = false;
    int32_t optionBonus = 0;  // an ItemOptionBonus id
    float optionValue = 0.0f;
    // Absent on the wire when never set; "" and absent both mean no skill.
    std::optional<std::string> skillName;
    int32_t skillValue = 0;

    ItemSlot() = default;
    ItemSlot(Item item, std::optional<std::string> skillName, int32_t skillValue, int32_t optionBonus,
             float optionValue, int32_t amount, int32_t enchantStat, bool enchantEnd, bool change);

    // Both clamp and set changed; they return how much was taken or added.
    int32_t DecreaseAmount(int32_t reduceBy);
    int32_t IncreaseAmount(int32_t increaseBy);

    std::string ToolTip() const;

    bool HasSkill() const { return skillName.has_value() && !skillName->empty(); }

    bool operator==(const ItemSlot& other) const = default;
};
