#include "game/testing/content/TestPlayer.h"

TestPlayer& TestPlayer::Create(engine::Scene& scene, std::string name) {
    return CreateIn<TestPlayer>(scene, std::move(name));
}

int32_t TestPlayer::InventoryCount(const Item& item) const {
    int32_t count = 0;
    for (const ItemSlot& slot : inventory)
        if (slot.amount > 0 && slot.item == item) count += slot.amount;
    return count;
}

bool TestPlayer::InventoryRemove(const Item& item, int32_t amount) {
    for (size_t i = 0; i < inventory.Count() && amount > 0; ++i) {
        ItemSlot slot = inventory[i];
        if (slot.amount <= 0 || !(slot.item == item)) continue;
        amount -= slot.DecreaseAmount(amount);
        inventory.Set(i, slot);
    }
    return amount == 0;
}
