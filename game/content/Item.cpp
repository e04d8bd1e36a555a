/*
 * Creates items from a definition and answers questions about them through that definition. An
 * Item keeps only the hash of the definition's name; data() looks it up in the ScriptableItem
 * dictionary and RequireData() turns a miss into an exception. The property getters and tooltips
 * all go through RequireData().
 */
#include "game/content/Item.h"

#include <stdexcept>

#include "game/content/Extensions.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/SummonableItem.h"

Item::Item(const ScriptableItem& data) : hash(Extensions::GetStableHashCode(data.name)) {
    // For other kinds of definition the summoned fields keep their zeros.
    if (auto summonable = dynamic_cast<const SummonableItem*>(&data)) {
        summonedHealth = summonable->SummonHealthMax();
        summonedLevel = 1;
    }
}

const ScriptableItem* Item::data() const {
    const ScriptableItem::Dictionary* dictionary = ScriptableItem::dict();
    // A missing dictionary gives the same answer as an unknown hash, so callers have one case to
    // test.
    if (!dictionary) return nullptr;
    auto it = dictionary->find(hash);
    return it == dictionary->end() ? nullptr : it->second;
}

const ScriptableItem& Item::RequireData() const {
    const ScriptableItem* definition = data();
    if (!definition) throw std::logic_error("Item with hash=" + std::to_string(hash) + " names no ScriptableItem");
    return *definition;
}

// The returned reference points into the definition, not into this Item, so it outlives a
// temporary copy of the item.
const std::string& Item::name() const { return RequireData().name; }
int32_t Item::maxStack() const { return RequireData().maxStack; }
bool Item::statEnchantable() const { return RequireData().statEnchantable; }
int64_t Item::buyPrice() const { return RequireData().buyPrice; }
int64_t Item::sellPrice() const { return RequireData().sellPrice; }
int64_t Item::itemMallPrice() const { return RequireData().itemMallPrice; }
bool Item::sellable() const { return RequireData().sellable; }
bool Item::tradable() const { return RequireData().tradable; }
bool Item::destroyable() const { return RequireData().destroyable; }
const std::string& Item::image() const { return RequireData().image; }
const std::string& Item::itemStory() const { return RequireData().itemStory; }

std::string Item::ToolTipName(const ItemSlot& slotInfo) const { return RequireData().ToolTipName(slotInfo); }
std::string Item::ToolTip(const ItemSlot& slotInfo) const { return RequireData().ToolTip(slotInfo); }
