/*
 * Runs item definitions from the content dictionary against a test player and reads the results
 * back from the player's buffs, stats, inventory, equipment and skillbar. The tests place an item
 * in an inventory slot with Set and then call CanUse or Use with that slot's index. Network time
 * is fixed where a buff's end time or presence matters. Apart from the results, the changed flag
 * of a slot shows whether the use wrote to it.
 */
#include <gtest/gtest.h>

#include "engine/testing/Require.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/EquipmentItem.h"
#include "game/content/Extensions.h"
#include "game/content/PotionItem.h"
#include "game/content/ResetStatItem.h"
#include "game/content/ScriptableItem.h"
#include "game/content/Utils.h"
#include "game/content/WeaponItem.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestPet.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// A missing name throws from at, and a definition of another type throws from the reference cast,
// so a wrong fixture fails the test at the lookup.
template <class T>
const T& Definition(const std::string& name) {
    const ScriptableItem::Dictionary& items = engine::testing::Require(ScriptableItem::dict(), "the item dictionary");
    return dynamic_cast<const T&>(*items.at(Extensions::GetStableHashCode(name)));
}

// Slots built here start with changed false, so a true flag after a use shows that the use itself
// wrote the slot.
ItemSlot SlotOf(const ScriptableItem& data, int32_t amount) {
    return ItemSlot(Item(data), std::nullopt, 0, 0, 0, amount, 0, false, false);
}

// A player with the default class's six equipment slots and an inventory of four.
class UsableItemTest : public ContentTest {
protected:
    // The scene must be declared before the player, because members are initialised in this order
    // and the player is created in it.
    engine::testing::SteppedScene world;
    TestPlayer& player = TestPlayer::Create(world.scene);

    void SetUp() override {
        ContentTest::SetUp();
        // Set needs an existing index, so both lists are filled with empty slots first.
        for (size_t i = 0; i < player.equipmentInfo.size(); ++i) player.equipment.Add(ItemSlot());
        for (int i = 0; i < 4; ++i) player.inventory.Add(ItemSlot());
        // Level 20 meets the requirement of the items worn in the equipment tests, which leaves
        // the slot or the cooldown to decide there.
        player._level = 20;
    }
};

}  // namespace

TEST_F(UsableItemTest, LevelAndCooldownBuffGateTheUse) {
    ScopedNetworkTime time(50.0);
    const PotionItem& elixir = Definition<PotionItem>("Elixir");
    player.inventory.Set(0, SlotOf(elixir, 3));
    // The elixir requires level 12, so 11 fails and 12, the exact minimum, passes.
    player._level = 11;
    EXPECT_FALSE(elixir.CanUse(player, 0));
    player._level = 12;
    ASSERT_TRUE(elixir.CanUse(player, 0));

    Entity& other = TestPlayer::Create(world.scene, "Other");
    // Another target is selected first, so a buff that followed the player's real target would
    // land on the wrong entity and show up below.
    player.currentTarget = &other;
    elixir.Use(player, 0);
    // The buff went onto the player itself, and the target is back.
    ASSERT_EQ(player.buffs.Count(), 1u);
    EXPECT_EQ(player.buffs[0].name(), "PotionCooldown");
    EXPECT_EQ(player.buffs[0].level, 1);
    // The buff starts at network time 50 and lasts 5 seconds, which gives 55.
    EXPECT_EQ(player.buffs[0].buffTimeEnd, 55.0);
    EXPECT_EQ(player.buffTargets, std::vector<Entity*>{&player});
    EXPECT_EQ(player.currentTarget, &other);
    EXPECT_FALSE(elixir.CanUse(player, 0));
    // Removing the expired buff (the actors' buff upkeep) frees the next use.
    player.buffs.RemoveAt(0);
    EXPECT_TRUE(elixir.CanUse(player, 0));
}

TEST_F(UsableItemTest, APotionAddsItsAmountsAndLosesOne) {
    const PotionItem& potion = Definition<PotionItem>("RedPotion");
    TestPet& pet = TestPet::Create(world.scene);
    pet._health = 10;
    // Health and mana start close enough to the maximum of 100 for the potion to overshoot it.
    // Experience stays at 5 because this potion gives none.
    player._health = 50;
    player._mana = 90;
    player._experience = 5;
    player.inventory.Set(1, SlotOf(potion, 2));
    potion.Use(player, 1);
    EXPECT_EQ(player.health(), 100);  // clamped to the maximum
    EXPECT_EQ(player.mana(), 100);
    EXPECT_EQ(player.experience(), 5);
    EXPECT_EQ(pet.health(), 10);  // no pet out
    EXPECT_EQ(player.inventory[1].amount, 1);
    EXPECT_TRUE(player.inventory[1].changed);

    // From here the player has a pet out, so the pet amounts of the potions take effect.
    player.pet = &pet;
    const PotionItem& elixir = Definition<PotionItem>("Elixir");
    player.inventory.Set(2, SlotOf(elixir, 1));
    elixir.Use(player, 2);
    // The elixir adds 40 experience to the 5 the player had.
    EXPECT_EQ(player.experience(), 45);
    EXPECT_EQ(player.skillExperience(), 7);
    EXPECT_EQ(player.inventory[2].amount, 0);
    potion.Use(player, 1);
    EXPECT_EQ(pet.health(), 40);

    // An amount authored as "all of it" fills the bars instead of wrapping.
    PotionItem full;
    // This is the largest 32-bit signed value. Added to a health of 50 it makes 2147483697, which
    // no longer fits in 32 bits, so the sum has to be clamped in a wider type or before adding.
    full.usageHealth = full.usageMana = full.usagePetHealth = 2147483647;
    player._health = 50;
    player._mana = 1;
    player.inventory.Set(3, SlotOf(potion, 1));
    full.Use(player, 3);
    EXPECT_EQ(player.health(), 100);
    EXPECT_EQ(player.mana(), 100);
    EXPECT_EQ(pet.health(), pet.healthMax());
}

TEST_F(UsableItemTest, AStatResetNeedsTheWholeAmount) {
    const ResetStatItem& scroll = Definition<ResetStatItem>("ResetScroll");
    player.strength = player.dexterity = player.intelligence = 7;
    player.inventory.Set(0, SlotOf(scroll, 1));
    // One reset costs two scrolls. With one in the slot nothing may happen: no stat change, no
    // message and no write to the slot.
    scroll.Use(player, 0);
    EXPECT_EQ(player.strength, 7);
    EXPECT_TRUE(player.shownTexts.empty());
    EXPECT_EQ(player.inventory[0].amount, 1);
    EXPECT_FALSE(player.inventory[0].changed);

    player.inventory.Set(0, SlotOf(scroll, 3));
    // Three scrolls cover the cost of two, so the stats drop from 7 each to 0 and one scroll is
    // left.
    scroll.Use(player, 0);
    EXPECT_EQ(player.strength + player.dexterity + player.intelligence, 0);
    EXPECT_EQ(player.shownTexts, std::vector<std::string>{"스탯이 리셋됩니다."});
    EXPECT_EQ(player.inventory[0].amount, 1);
}

TEST_F(UsableItemTest, EquippingSwapsWithTheMatchingSlot) {
    const WeaponItem& sword = Definition<WeaponItem>("Sword");
    const EquipmentItem& helmet = Definition<EquipmentItem>("Helmet");
    ItemSlot oldWeapon = SlotOf(sword, 1);
    // Both weapons are swords, so the enchant value of 4 is what tells the worn one from the one
    // in the inventory.
    oldWeapon.enchantStat = 4;
    player.equipment.Set(0, oldWeapon);
    player.inventory.Set(2, SlotOf(sword, 1));
    player.inventory.Set(3, SlotOf(helmet, 1));

    // Weapons go to equipment slot 0 and helmets to slot 1.
    EXPECT_EQ(sword.FindEquipableSlotFor(player, 2), 0);
    EXPECT_EQ(helmet.FindEquipableSlotFor(player, 3), 1);
    player.skillbar[4].reference = "Sword";
    EXPECT_EQ(sword.FindSkillbarSlotIndex(player, 2), 4);

    ASSERT_TRUE(sword.CanUse(player, 2));
    sword.Use(player, 2);
    EXPECT_EQ(player.equipment[0].item, Item(sword));
    EXPECT_EQ(player.equipment[0].enchantStat, 0);
    EXPECT_TRUE(player.equipment[0].changed);
    // The enchant value has moved to inventory slot 2, which proves that the whole slot was
    // swapped and not just the item.
    EXPECT_EQ(player.inventory[2].enchantStat, 4);
    EXPECT_TRUE(player.inventory[2].changed);
    // The button now offers the weapon that came off, which is a sword again.
    EXPECT_EQ(player.skillbar[4].reference, "Sword");

    // An empty slot simply moves into the inventory.
    player.skillbar[5].reference = "Helmet";
    helmet.Use(player, 3);
    EXPECT_EQ(player.equipment[1].item, Item(helmet));
    EXPECT_EQ(player.inventory[3].amount, 0);
    EXPECT_TRUE(player.inventory[3].changed);
    // Nothing came off in exchange, so the button that named the helmet is cleared.
    EXPECT_EQ(player.skillbar[5].reference, "");

    EXPECT_TRUE(helmet.CanUnequip(player, 3, 1));
    EXPECT_TRUE(helmet.CanUnequipClick(player, helmet));
    // No hook is registered under this prefix, so the two answers above are given without one.
    EXPECT_TRUE(Utils::GetMethodsByPrefix<EquipmentItem>("CanUnequip").empty());
}

TEST_F(UsableItemTest, EquipmentWithoutAMatchingSlotIsNeverWorn) {
    const EquipmentItem& arrow = Definition<EquipmentItem>("Arrow");
    player.inventory.Set(0, SlotOf(arrow, 20));
    EXPECT_EQ(arrow.FindEquipableSlotFor(player, 0), -1);
    EXPECT_FALSE(arrow.CanUse(player, 0));
    // Use is called although CanUse refused, to show that it also leaves the inventory and
    // equipment alone when no slot matches.
    arrow.Use(player, 0);
    EXPECT_EQ(player.inventory[0].amount, 20);
    EXPECT_FALSE(player.inventory[0].changed);
    for (const ItemSlot& slot : player.equipment) EXPECT_EQ(slot.amount, 0);

    // The slot test is a prefix test on the slot's category, and the base check still holds.
    const WeaponItem& sword = Definition<WeaponItem>("Sword");
    player.inventory.Set(1, SlotOf(sword, 1));
    // The sword fits slot 0 but not slot 1. At level 2 even slot 0 is refused, because the level
    // test comes on top of the category test.
    EXPECT_TRUE(sword.CanEquip(player, 1, 0));
    EXPECT_FALSE(sword.CanEquip(player, 1, 1));
    player._level = 2;
    EXPECT_FALSE(sword.CanEquip(player, 1, 0));
}

TEST_F(UsableItemTest, EquipmentWithACooldownBuffIsWornAndTheBuffGoesOn) {
    ScopedNetworkTime time(50.0);
    const EquipmentItem& boots = Definition<EquipmentItem>("SwiftBoots");
    player.inventory.Set(2, SlotOf(boots, 1));
    ASSERT_TRUE(boots.CanUse(player, 2));
    boots.Use(player, 2);
    // Boots belong in equipment slot 4, and wearing them empties the inventory slot they came
    // from.
    EXPECT_EQ(player.equipment[4].item, Item(boots));
    EXPECT_EQ(player.inventory[2].amount, 0);
    ASSERT_EQ(player.buffs.Count(), 1u);
    EXPECT_EQ(player.buffs[0].name(), "PotionCooldown");
    // While the cooldown lasts, a second pair is not put on.
    player.inventory.Set(3, SlotOf(boots, 1));
    // The player's level has not changed since the first pair was accepted, so the buff is what
    // blocks this one.
    EXPECT_FALSE(boots.CanUse(player, 3));
}
