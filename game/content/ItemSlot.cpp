#include "game/content/ItemSlot.h"

#include <algorithm>

ItemSlot::ItemSlot(Item item, std::optional<std::string> skillName, int32_t skillValue, int32_t optionBonus,
                   float optionValue, int32_t amount, int32_t enchantStat, bool enchantEnd, bool change)
    : item(item),
      amount(amount),
      enchantStat(enchantStat),
      enchantEnd(enchantEnd),
      changed(change),
      optionBonus(optionBonus),
      optionValue(optionValue),
      skillName(std::move(skillName)),
      skillValue(skillValue) {}

int32_t ItemSlot::DecreaseAmount(int32_t reduceBy) {
    changed = true;
    // Never more than the slot holds; a slot whose amount went below zero
    // gives nothing back (std::clamp needs 0 <= amount).
    int32_t limit = std::clamp(reduceBy, 0, std::max(amount, 0));
    amount -= limit;
    return limit;
}

int32_t ItemSlot::IncreaseAmount(int32_t increaseBy) {
    // The lower bound first: a slot already above maxStack falls back to it.
    int32_t limit = std::max(increaseBy, 0);
    limit = std::min(limit, item.maxStack() - amount);
    changed = true;
    amount += limit;
    return limit;
}

std::string ItemSlot::ToolTip() const {
    if (amount == 0) return "";
    return item.ToolTip(*this);
}
