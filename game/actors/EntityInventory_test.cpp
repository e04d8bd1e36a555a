/*
 * Checks how an entity's item slots fill, drain and count, and how its equipment and requirement
 * queries answer. The fixture builds one entity in a stepped scene, and its helpers turn loaded
 * item definitions into slots and read the slots back as plain amounts. The first test runs a
 * table of cases against that shared entity, comparing both the returned bool and the amounts left
 * behind. The other two follow one enchanted add in detail and then equip items step by step, so
 * their later checks depend on earlier lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/testing/SteppedScene.h"
#include "game/addons/VOK_ItemRequirement.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestEntity.h"

namespace {

class EntityInventory : public ActorContentTest {
public:
    engine::testing::SteppedScene world;
    TestEntity* entity = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        // The base setup runs first, then the entity is made in this fixture's scene. The pointer
        // is a plain reference into that scene, and GoogleTest builds a new fixture for each test,
        // so no slots carry over between tests.
        entity = &TestEntity::Create(world.scene);
    }

    static const ScriptableItem& Def(const std::string& name) {
        const auto* item = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/" + name);
        // Throwing with the name makes a missing definition fail the test here, before a null is
        // dereferenced below.
        if (!item) throw std::runtime_error("missing test item " + name);
        return *item;
    }
    static Item Plain(const std::string& name) { return Item(Def(name)); }
    static ItemSlot Slot(const Item& item, int32_t amount, int32_t enchant = 0) {
        return ItemSlot(item, std::nullopt, 0, 0, 0.0f, amount, enchant, false, false);
    }
    // Slots by amount of one item (0 = empty).
    void Fill(const Item& item, std::initializer_list<int32_t> amounts) {
        // Zero becomes a default ItemSlot, not a slot holding the item with amount 0. Fill
        // appends, so calling it twice lengthens the inventory.
        for (int32_t amount : amounts) entity->inventory.Add(amount > 0 ? Slot(item, amount) : ItemSlot());
    }
    std::vector<int32_t> Amounts() const {
        std::vector<int32_t> amounts;
        for (const ItemSlot& slot : entity->inventory) amounts.push_back(slot.amount);
        return amounts;
    }
};

TEST_F(EntityInventory, AddingStacksRemovingAndCounting) {
    // result is what act returns; amounts lists every slot afterwards, in order, with 0 for an
    // empty one.
    struct Case {
        const char* name;
        std::function<bool(EntityInventory&)> act;
        bool result;
        std::vector<int32_t> amounts;
    };
    const std::vector<Case> cases = {
        {"25 units into [7, empty, empty, empty] with a stack of 10",
         [](EntityInventory& t) {
             // The 7 takes 3 to reach 10, then the empty slots take 10, 10 and 2: 3 + 10 + 10 + 2
             // = 25.
             t.Fill(Plain("Ore"), {7, 0, 0, 0});
             return t.entity->InventoryAdd(Plain("Ore"), 25);
         },
         true,
         {10, 10, 10, 2}},
        {"the same add with too little room changes nothing",
         [](EntityInventory& t) {
             t.Fill(Plain("Ore"), {7, 0, 0});
             // Replacing the Ore with a Gem leaves two empty slots, room for 20 of the 25. The add
             // must refuse as a whole, not place 20 and then report failure.
             t.entity->inventory.Set(0, Slot(Plain("Gem"), 3));
             return t.entity->InventoryAdd(Plain("Ore"), 25);
         },
         false,
         {3, 0, 0}},
        {"pet items of different levels do not stack",
         [](EntityInventory& t) {
             Item young = Plain("Ore"), old = Plain("Ore");
             young.summonedLevel = 2;
             old.summonedLevel = 3;
             t.entity->inventory.Add(Slot(young, 4));
             t.entity->inventory.Add(ItemSlot());
             // The first slot has room for 6 more Ore, but its summonedLevel is 2 and the added
             // item's is 3, so the unit goes to the empty slot. The counts must tell the levels
             // apart too.
             bool added = t.entity->InventoryAdd(old, 1);
             return added && t.entity->InventoryCount(young) == 4 && t.entity->InventoryCount(old) == 1;
         },
         true,
         {4, 1}},
        {"removing 12 over 5 + 4 gives false with 9 removed",
         [](EntityInventory& t) {
             t.Fill(Plain("Ore"), {5, 0, 4});
             // Removal is not all-or-nothing, unlike the add above: 5 and 4 are taken, 3 stay
             // unmet, and the result is false.
             return t.entity->InventoryRemove(Plain("Ore"), 12);
         },
         false,
         {0, 0, 0}},
        {"removing 0 with the item held",
         [](EntityInventory& t) {
             t.Fill(Plain("Ore"), {5});
             return t.entity->InventoryRemove(Plain("Ore"), 0);
         },
         true,
         {5}},
        {"removing 0 without the item",
         [](EntityInventory& t) {
             t.Fill(Plain("Ore"), {0});
             return t.entity->InventoryRemove(Plain("Ore"), 0);
         },
         false,
         {0}},
        {"an inventory without slots refuses even 0 units",
         [](EntityInventory& t) { return t.entity->InventoryCanAdd(Plain("Ore"), 0); },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one entity, so each starts from no slots at all and adds what it needs.
        entity->inventory.Clear();
        EntityInventory& self = *this;
        EXPECT_EQ(c.act(self), c.result);
        EXPECT_EQ(Amounts(), c.amounts);
    }
}

TEST_F(EntityInventory, AnEnchantedAddTopsUpAPlainStackWithTheStacksValues) {
    entity->inventory.Add(Slot(Plain("Ore"), 6, 0));
    entity->inventory.Add(ItemSlot());
    // The stack of 6 takes 4 of the 7 units and the empty slot gets the other 3. Only the newly
    // filled slot takes the enchant values passed here; the topped-up stack keeps its enchantStat
    // of 0.
    ASSERT_TRUE(entity->InventoryAdd(Plain("Ore"), 7, 5, true, 2, 0.5f, "Fire", 3));
    EXPECT_EQ(entity->inventory[0].amount, 10);
    EXPECT_EQ(entity->inventory[0].enchantStat, 0);
    const ItemSlot& filled = entity->inventory[1];
    EXPECT_EQ(filled.amount, 3);
    EXPECT_EQ(filled.enchantStat, 5);
    EXPECT_TRUE(filled.enchantEnd);
    EXPECT_EQ(filled.skillName, std::optional<std::string>("Fire"));
    EXPECT_TRUE(filled.changed);
    EXPECT_EQ(entity->InventorySlotsFree(), 0);
    EXPECT_EQ(entity->GetInventoryIndexByName("Ore"), 0);
}

TEST_F(EntityInventory, WeaponCategoryAndRequirementChecks) {
    EXPECT_EQ(entity->GetEquippedWeaponCategory(), "");
    entity->equipment.Add(Slot(Plain("Cap"), 1));
    // This slot names the Bow but has amount 0, so it must not count as an equipped weapon. The
    // Cap at index 0 is no weapon either, hence -1.
    entity->equipment.Add(Slot(Plain("Bow"), 0));
    EXPECT_EQ(entity->GetEquippedWeaponIndex(), -1);
    entity->equipment.Set(1, Slot(Plain("Bow"), 1));
    EXPECT_EQ(entity->GetEquippedWeaponIndex(), 1);
    EXPECT_EQ(entity->GetEquippedWeaponCategory(), "WeaponBowLong");
    EXPECT_EQ(entity->GetEquipmentIndexByName("Cap"), 0);

    Fill(Plain("Gem"), {1});
    // Only the Gem is in the inventory. With false one match is enough; with true the absent Ore
    // fails the check. A null list passes even with true.
    const std::vector<VOK_ItemRequirement> both{{&Def("Ore"), 1}, {&Def("Gem"), 1}};
    EXPECT_TRUE(entity->VOK_checkHasItems(&both, false));
    EXPECT_FALSE(entity->VOK_checkHasItems(&both, true));
    EXPECT_TRUE(entity->VOK_checkHasItems(nullptr, true));
    // The same two modes apply to equipment: the Cap is worn and the Ore is not.
    const std::vector<const ScriptableItem*> worn{&Def("Cap"), &Def("Ore")};
    EXPECT_TRUE(entity->VOK_checkHasEquipment(&worn, false));
    EXPECT_FALSE(entity->VOK_checkHasEquipment(&worn, true));
    EXPECT_FALSE(entity->VOK_checkHasItem(&Def("Ore")));
    EXPECT_TRUE(entity->VOK_checkHasItem(nullptr));
}

}  // namespace
