#include "game/testing/content/TestPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/content/Buff.h"

TestPlayer& TestPlayer::Create(engine::Scene& scene, std::string name) {
    return scene.CreateObject(std::move(name)).AddComponent<TestPlayer>();
}

void TestPlayer::SetHealth(int32_t value) { _health = std::clamp(value, 0, maxHealth); }

void TestPlayer::SetMana(int32_t value) { _mana = std::clamp(value, 0, maxMana); }

int32_t TestPlayer::GetBuffIndexByName(const std::string& buffName) const {
    for (size_t i = 0; i < buffs.Count(); ++i)
        if (buffs[i].name() == buffName) return static_cast<int32_t>(i);
    return -1;
}

void TestPlayer::AddOrRefreshBuff(const Buff& buff) {
    buffTargets.push_back(currentTarget);
    int32_t index = GetBuffIndexByName(buff.name());
    if (index == -1)
        buffs.Add(buff);
    else
        buffs.Set(static_cast<size_t>(index), buff);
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
