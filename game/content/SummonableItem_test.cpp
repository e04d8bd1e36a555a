/*
 * Tests summon items and monster scrolls on a running server: what a fresh item holds, when it may
 * be used, what a use spawns and what it writes back to the slot. The fixture starts the server,
 * spawns the player and adds the slots; a test then puts an item into a slot and calls its
 * definition with that index. Network time starts at 20.0 and moves only when a test sets it, so
 * the delay after a use can be checked exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/Require.h"
#include "engine/testing/ScriptedRandom.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/Extensions.h"
#include "game/content/MonsterScrollItem.h"
#include "game/content/PetItem.h"
#include "game/content/PotionItem.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestPet.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// The reference cast throws std::bad_cast when the named item is of another class, so a mismatch
// fails the test instead of yielding a null.
template <class T>
const T& Definition(const std::string& name) {
    const ScriptableItem::Dictionary& items = engine::testing::Require(ScriptableItem::dict(), "the item dictionary");
    return dynamic_cast<const T&>(*items.at(Extensions::GetStableHashCode(name)));
}

// A server with the player spawned on it, and an inventory of three slots.
class SummoningTest : public ContentTest {
protected:
    ScopedNetworkTime time{20.0};
    // Outlives the scene, whose spawned objects tell it when they go.
    engine::net::NetworkServer server;
    engine::testing::SteppedScene world;
    // Initialised after world, in whose scene the player is created; members are built in
    // declaration order.
    TestPlayer& player = TestPlayer::Create(world.scene);
    const PetItem& whistle() const { return Definition<PetItem>("WolfWhistle"); }

    void SetUp() override {
        ContentTest::SetUp();
        server.clock = &world.clock;
        server.Start(false, 0);
        server.Spawn(player.GetGameObject());
        for (int i = 0; i < 3; ++i) player.inventory.Add(ItemSlot());
        // Level 10 is the boundary for the creature rule: a stored creature of level 10 may come
        // out, one of level 11 may not.
        player._level = 10;
    }
    void TearDown() override {
        // Runs while the world and the player still exist, since the fixture's members are
        // destroyed only after TearDown.
        server.Stop();
        ContentTest::TearDown();
    }
    // Replaces the whole slot. Tests that change a single field copy the slot, edit the copy and
    // set it back.
    void Put(size_t index, const ScriptableItem& data, int32_t amount = 1) {
        player.inventory.Set(index, ItemSlot(Item(data), std::nullopt, 0, 0, 0, amount, 0, false, false));
    }
};

}  // namespace

// An Item built from a summon definition starts with that creature's values: 250 is the template's
// maximum health. A potion holds no creature, so its health and level stay 0.
TEST_F(SummoningTest, AFreshSummonItemHoldsALevelOneCreatureAtFullHealth) {
    Item item(whistle());
    EXPECT_EQ(item.summonedHealth, 250);
    EXPECT_EQ(item.summonedLevel, 1);
    EXPECT_EQ(item.summonedExperience, 0);
    EXPECT_EQ(item.summoned, 0u);
    EXPECT_EQ(whistle().revivePrice, 50);
    EXPECT_TRUE(whistle().removeItemIfDied);
    Item potion(Definition<PotionItem>("RedPotion"));
    EXPECT_EQ(potion.summonedHealth, 0);
    EXPECT_EQ(potion.summonedLevel, 0);
}

TEST_F(SummoningTest, TheCreatureMustBeAliveAndNotAboveThePlayer) {
    Put(0, whistle());
    // The untouched slot has to pass first, so that a refusal below can be put down to the values
    // of its row.
    ASSERT_TRUE(whistle().CanUse(player, 0));
    struct Case {
        const char* what;
        int32_t playerLevel;
        const char* state;
        double riskyTime;
        int32_t summonedHealth, summonedLevel;
        bool petOut;
        bool canUse;
    };
    for (const Case& c : {
             // The player's level 1 equals the creature's, so this refusal comes from the base
             // check and not from the creature rule.
             Case{"below minLevel", 1, "IDLE", 0, 250, 1, false, false},
             Case{"moving", 10, "MOVING", 0, 250, 1, false, true},
             Case{"casting", 10, "CASTING", 0, 250, 1, false, false},
             Case{"risky time ahead", 10, "IDLE", 20.5, 250, 1, false, false},
             Case{"risky time reached", 10, "IDLE", 20.0, 250, 1, false, true},
             Case{"creature dead", 10, "IDLE", 0, 0, 1, false, false},
             Case{"creature above the player", 10, "IDLE", 0, 1, 11, false, false},
             Case{"creature at the player's level", 10, "IDLE", 0, 1, 10, false, true},
             Case{"a pet is out", 10, "IDLE", 0, 250, 1, true, false},
         }) {
        player._level = c.playerLevel;
        player._state = c.state;
        player._nextRiskyActionTime = c.riskyTime;
        ItemSlot slot = player.inventory[0];
        slot.item.summonedHealth = c.summonedHealth;
        slot.item.summonedLevel = c.summonedLevel;
        player.inventory.Set(0, slot);
        TestPet other;
        player.pet = c.petOut ? &other : nullptr;
        EXPECT_EQ(whistle().CanUse(player, 0), c.canUse) << c.what;
    }
}

// Follows one summon from slot to scene and back: level, health and experience go to the pet, and
// the pet's net id goes into the slot's summoned field. The slot keeps its stored 400 health
// although the pet itself is held to 250.
TEST_F(SummoningTest, ThePetComesOutBehindThePlayerWithTheSlotsState) {
    Put(1, whistle());
    ItemSlot slot = player.inventory[1];
    slot.item.summonedHealth = 400;
    slot.item.summonedLevel = 6;
    slot.item.summonedExperience = 33;
    player.inventory.Set(1, slot);
    player.petPlace = engine::Vector2{4.0f, -1.5f};
    TestPet* shown = nullptr;

    whistle().Use(player, 1);
    Pet* pet = player.activePet();
    ASSERT_NE(pet, nullptr);
    shown = dynamic_cast<TestPet*>(pet);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pet->Name(), "Wolf");
    EXPECT_EQ(pet->GetTransform().Position(), engine::Vector3(4.0f, -1.5f, 0.0f));
    EXPECT_EQ(pet->owner(), &player);
    EXPECT_EQ(pet->level(), 6);
    EXPECT_EQ(pet->experience(), 33);
    // The template's maximum is 250; the stored health is kept up to it.
    EXPECT_EQ(pet->health(), 250);
    // The order counts as well: vectors compare element by element, so the same setters called in
    // another order would fail.
    EXPECT_EQ(shown->setterCalls, (std::vector<std::string>{"level", "health", "experience"}));
    EXPECT_TRUE(pet->IsServer());
    EXPECT_NE(pet->NetId(), 0u);
    EXPECT_EQ(server.FindSpawned(pet->NetId()), &pet->Identity());

    const ItemSlot& after = player.inventory[1];
    EXPECT_EQ(after.item.summoned, pet->NetId());
    EXPECT_EQ(after.item.summonedHealth, 400);
    EXPECT_EQ(after.amount, 1);
    // The fixture's time of 20.0 plus the one second that a use adds.
    EXPECT_DOUBLE_EQ(player.nextRiskyActionTime(), 21.0);
    // No second pet while one is out, nor another summon within the second.
    EXPECT_FALSE(whistle().CanUse(player, 1));
    // With the pet cleared only the time still blocks, as 20.0 is below 21.0; once the clock reads
    // 21.0 the item is usable again.
    player.SetActivePet(nullptr);
    EXPECT_FALSE(whistle().CanUse(player, 1));
    time.now = 21.0;
    EXPECT_TRUE(whistle().CanUse(player, 1));
}

TEST_F(SummoningTest, AMonsterScrollSummonsAroundThePlayerOutsideSafeZones) {
    const auto& scroll = Definition<MonsterScrollItem>("GoblinScroll");
    // The entry without a monster is passed over, so both goblins come from the first entry and
    // only two random points are drawn.
    ASSERT_EQ(scroll.spawns.size(), 2u);
    EXPECT_EQ(scroll.spawns[1].monster, nullptr);
    Put(2, scroll, 3);
    player.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    size_t objectsBefore = world.scene.ObjectCount();

    engine::testing::ScriptedRandomScope random;
    // In a safe zone the use does nothing: the amount stays 3, the slot is not marked as changed
    // and no object appears.
    player.inSafeZone = true;
    scroll.Use(player, 2);
    EXPECT_EQ(player.inventory[2].amount, 3);
    EXPECT_FALSE(player.inventory[2].changed);
    EXPECT_EQ(world.scene.ObjectCount(), objectsBefore);

    player.inSafeZone = false;
    // Queued points make the positions exact. They are scaled by 3: x 0.5 gives 10 + 1.5 = 11.5
    // and y -0.25 gives a depth of -0.75, while x -1 gives 10 - 3 = 7.
    random->QueueInsideUnitCircle({0.5f, -0.25f}).QueueInsideUnitCircle({-1.0f, 0.0f});
    scroll.Use(player, 2);
    EXPECT_TRUE(random->AllConsumed());
    std::vector<engine::GameObject*> goblins = world.scene.FindObjectsWithTag("Monster");
    ASSERT_EQ(goblins.size(), 2u);
    EXPECT_EQ(goblins[0]->Name(), "Goblin");
    // Sideways by x, into depth by y; the height stays the player's.
    EXPECT_EQ(goblins[0]->GetTransform().Position(), engine::Vector3(11.5f, 5.0f, -0.75f));
    EXPECT_EQ(goblins[1]->GetTransform().Position(), engine::Vector3(7.0f, 5.0f, 0.0f));
    for (engine::GameObject* goblin : goblins) {
        auto* monster = goblin->GetComponent<TestEntity>();
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->healthMax(), 80);
        EXPECT_TRUE(monster->IsServer());
        EXPECT_EQ(monster->ConnectionToClient(), nullptr);
    }
    // One scroll pays for the whole group, not one for each goblin, so 3 becomes 2.
    EXPECT_EQ(player.inventory[2].amount, 2);
    EXPECT_TRUE(player.inventory[2].changed);
}
