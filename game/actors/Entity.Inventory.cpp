/*
 * Searches and changes an entity's two slot lists, inventory and equipment. Removal and adding
 * work on a copy of a slot and store it back through Set. Adding first asks InventoryCanAdd, then
 * tops up matching stacks and last fills empty slots. Inventory requirements are checked by
 * counting a plain item built from the definition, while equipment requirements compare the
 * definition itself.
 */
#include "game/actors/Entity.h"
#include "engine/core/Log.h"
#include "game/addons/VOK_ItemRequirement.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableItem.h"
#include "game/content/WeaponItem.h"

namespace {

// An item of the definition with no summoned state, as requirement checks count it.
Item PlainItem(const ScriptableItem& data) {
    // Only the hash is set; the other fields keep their defaults and take part in whatever Item's
    // equality compares.
    Item item;
    item.hash = Extensions::GetStableHashCode(data.name);
    return item;
}

// An occupied slot whose definition is loaded and carries that name.
int32_t IndexByName(const SyncListItemSlot& slots, const std::string& itemName) {
    for (size_t i = 0; i < slots.Count(); ++i) {
        const ItemSlot& slot = slots[i];
        // The data() test comes before name(), so a slot whose definition is not found is passed
        // over.
        if (slot.amount > 0 && slot.item.data() != nullptr && slot.item.name() == itemName)
            return static_cast<int32_t>(i);
    }
    // Callers must test for -1 before using the result as an index.
    return -1;
}

}  // namespace

int32_t Entity::GetInventoryIndexByName(const std::string& itemName) const { return IndexByName(inventory, itemName); }

int32_t Entity::GetEquipmentIndexByName(const std::string& itemName) const { return IndexByName(equipment, itemName); }

int32_t Entity::InventorySlotsFree() const {
    int32_t free = 0;
    for (const ItemSlot& slot : inventory)
        if (slot.amount == 0) ++free;
    return free;
}

// Counts units, not slots: matching stacks of 5 and 3 give 8.
int32_t Entity::InventoryCount(const Item& item) const {
    int32_t count = 0;
    for (const ItemSlot& slot : inventory)
        if (slot.amount > 0 && slot.item == item) count += slot.amount;
    return count;
}

// Takes from the lowest slots first. Removing 7 from stacks of 5 and 4 takes 5, then 2, and leaves
// 2 in the second. A caller that needs all or nothing checks InventoryCount beforehand.
bool Entity::InventoryRemove(const Item& item, int32_t amount) {
    for (size_t i = 0; i < inventory.Count(); ++i) {
        ItemSlot slot = inventory[i];
        if (slot.amount <= 0 || !(slot.item == item)) continue;
        amount -= slot.DecreaseAmount(amount);
        inventory.Set(i, slot);
        if (amount == 0) return true;
    }
    return false;
}

// Subtracts the room of each slot until nothing is left to place. For 25 units with a stack limit
// of 10, a matching stack of 7 leaves 22, and three empty slots bring that to 12, 2 and -8, so it
// fits.
bool Entity::InventoryCanAdd(const Item& item, int32_t amount) const {
    for (const ItemSlot& slot : inventory) {
        if (slot.amount == 0)
            amount -= item.maxStack();
        else if (slot.item == item)
            amount -= slot.item.maxStack() - slot.amount;
        if (amount <= 0) return true;
    }
    return false;
}

bool Entity::InventoryAdd(const Item& item, int32_t amount, int32_t enchantStat, bool enchantEnd, int32_t optionBonus,
                          float optionValue, const std::string& skillName, int32_t skillValue) {
    // Room is tested before the first write, so a refused add changes no slot.
    if (!InventoryCanAdd(item, amount)) return false;
    // Existing stacks are filled first and keep their own enchantment, option and skill values;
    // those arguments reach only newly filled slots.
    for (size_t i = 0; i < inventory.Count(); ++i) {
        ItemSlot slot = inventory[i];
        if (slot.amount <= 0 || !(slot.item == item)) continue;
        amount -= slot.IncreaseAmount(amount);
        inventory.Set(i, slot);
        if (amount <= 0) return true;
    }
    for (size_t i = 0; i < inventory.Count(); ++i) {
        if (inventory[i].amount != 0) continue;
        // One slot takes at most a full stack, so 22 remaining units with a limit of 10 become 10,
        // 10 and 2.
        int32_t put = std::min(amount, item.maxStack());
        inventory.Set(
            i, ItemSlot(item, skillName, skillValue, optionBonus, optionValue, put, enchantStat, enchantEnd, true));
        amount -= put;
        if (amount <= 0) return true;
    }
    // Reached only if the slots took less than InventoryCanAdd reckoned; units already placed
    // stay, and the log gives the remainder.
    if (amount > 0) engine::Log::Error("inventory add failed: " + item.name() + " " + std::to_string(amount));
    return false;
}

int32_t Entity::GetEquippedWeaponIndex() const {
    for (size_t i = 0; i < equipment.Count(); ++i) {
        const ItemSlot& slot = equipment[i];
        // A weapon is known by the type of its definition, not by its slot position; a null
        // definition fails the cast and is skipped.
        if (slot.amount > 0 && dynamic_cast<const WeaponItem*>(slot.item.data()) != nullptr)
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::string Entity::GetEquippedWeaponCategory() const {
    int32_t index = GetEquippedWeaponIndex();
    if (index == -1) return "";
    // The static_cast relies on GetEquippedWeaponIndex having proved the type with its
    // dynamic_cast.
    return static_cast<const WeaponItem*>(equipment[static_cast<size_t>(index)].item.data())->category;
}

bool Entity::VOK_checkHasItem(const ScriptableItem* item) const {
    // No item means no requirement, which counts as met.
    return item == nullptr || InventoryCount(PlainItem(*item)) > 0;
}

bool Entity::VOK_checkHasEquipment(const ScriptableItem* item) const {
    if (item == nullptr) return true;
    for (const ItemSlot& slot : equipment)
        if (slot.amount > 0 && slot.item.data() == item) return true;
    return false;
}

bool Entity::VOK_checkHasEquipment(const std::vector<const ScriptableItem*>* items, bool requiresAll) const {
    if (items == nullptr || items->empty()) return true;
    for (const ScriptableItem* item : *items) {
        bool met = VOK_checkHasEquipment(item);
        if (met && !requiresAll) return true;
        if (!met && requiresAll) return false;
    }
    // Getting here means no entry decided the result: none failed when all are required, or none
    // was met when one would do.
    return requiresAll;
}

// Each requirement is tested against the whole inventory by itself, so two entries asking 3 and 2
// of one item are both met by 3 units.
bool Entity::VOK_checkHasItems(const std::vector<VOK_ItemRequirement>* items, bool requiresAll) const {
    if (items == nullptr || items->empty()) return true;
    for (const VOK_ItemRequirement& requirement : *items) {
        // A plain item of the definition: no summoned state.
        bool met =
            requirement.item == nullptr ? true : InventoryCount(PlainItem(*requirement.item)) >= requirement.amount;
        if (met && !requiresAll) return true;
        if (!met && requiresAll) return false;
    }
    return requiresAll;
}
