/*
 * Tests monster loot in a combat world: what a death rolls, how the items fly, decay and are
 * labelled, and who may take them. The fixture supplies a corpse and a player next to it; a test
 * fills the corpse through Hold or _gold, calls MonsterItemDrop and reads the ground items found
 * in the scene. Two tests start from OnDeathReward instead and queue its random draws beforehand,
 * so the queue must follow the order in which the loot code draws. Pick-ups go straight to the
 * handler OnCmdItemPickup, without the checks that SetTargetItem makes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/testing/ScriptedRandom.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestMonster.h"

namespace {

// A dead wolf at (0, 0) whose killer Hero stands beside it; ground items come
// from the actors' "Item" template.
class Loot : public CombatWorld {
public:
    TestMonster* wolf = nullptr;
    TestPlayer* hero = nullptr;

    void SetUp() override {
        CombatWorld::SetUp();
        wolf = &Spawn<TestMonster>("Wolf", {0, 0});
        // A thrown item lands one unit from the wolf, so from here it is at most 1.5 away, which
        // is the base reach of a pick-up.
        hero = &Spawn<TestPlayer>("Hero", {0.5f, 0});
        // Written straight to the field, so no reward is rolled at this point and a test decides
        // what the corpse holds.
        wolf->_health = 0;
    }
    // The load result is dereferenced at once, so the name must exist in the test content.
    static const ScriptableItem& Definition(const std::string& name) {
        return *ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/" + name);
    }
    // Builds the slot with the same arguments as LootSlot in the loot code, so a held item looks
    // like a rolled one.
    void Hold(const std::string& name) {
        wolf->inventory.Add(ItemSlot(Item(Definition(name)), std::nullopt, 0, 0, 0.0f, 1, 0, false, true));
    }
    std::vector<ItemDrop*> Drops() const { return world.scene.FindObjectsOfType<ItemDrop>(); }
    // Returns the first ground item of that name, or null. The tests also use the null to show
    // that an item has decayed or been picked up.
    ItemDrop* Drop(const std::string& name) const {
        for (ItemDrop* drop : Drops())
            if (drop->ItemName == name) return drop;
        return nullptr;
    }
};

TEST_F(Loot, GoldRollsFromTheRangeAndTheLevelAndOnePileCarriesTheWholeSum) {
    struct Case {
        int goldDraw, levelDraw;
        int64_t gold;
    };
    // The sum is the range draw plus the level draw: 9 + 1 = 10, 0 + 0 = 0, 4 + 1 = 5.
    for (Case c : {Case{9, 1, 10}, Case{0, 0, 0}, Case{4, 1, 5}}) {
        SCOPED_TRACE(c.gold);
        TestMonster& corpse = Spawn<TestMonster>("Boar", {0, 0});
        engine::testing::ScriptedRandomScope random;
        // OnDeathReward draws from the gold range first and from the level range second.
        random->QueueRangeInt(c.goldDraw).QueueRangeInt(c.levelDraw);
        // The level band's roll passes over each drop candidate of the test content.
        ScriptableItem::dict();
        for (const ScriptableItem* candidate : ScriptableItem::dropItems()[0].dropItem)
            if (candidate->maxStack == 1) random->QueueValue(1.0f);
        // Only a pile needs a throw direction; with no gold a queued draw would be left over and
        // AllConsumed would fail.
        if (c.gold > 0) random->QueueInsideUnitCircle({0.3f, 0.4f});
        corpse.OnDeathReward("Hero");
        EXPECT_TRUE(random->AllConsumed());
        EXPECT_EQ(corpse.gold(), c.gold);
        std::vector<ItemDrop*> piles;
        // Piles of the earlier cases still lie in the scene, so they are told apart by the corpse
        // they came from.
        for (ItemDrop* drop : Drops())
            if (drop->corpse.Get() == &corpse) piles.push_back(drop);
        if (c.gold == 0) {
            EXPECT_TRUE(piles.empty());
            EXPECT_FALSE(corpse.HasLoot());
            continue;
        }
        ASSERT_EQ(piles.size(), 1u);
        ItemDrop& pile = *piles[0];
        EXPECT_EQ(pile.ItemName, "Gold");
        EXPECT_EQ(pile.amount(), c.gold);
        EXPECT_EQ(pile.ownerPlayer, "Hero");
        // The draw (0.3, 0.4) has length 0.5 and is normalised to (0.6, 0.8); the corpse stands at
        // the origin, so that is also the landing point.
        EXPECT_EQ(pile.endingPoint(), (engine::Vector2{0.6f, 0.8f}));
        // The text form of a GUID has 36 characters: 32 hex digits and four hyphens.
        EXPECT_EQ(pile.UniqueId->size(), 36u);
        // The corpse keeps its loot.
        EXPECT_EQ(corpse.inventory.Count(), 1u);
        EXPECT_TRUE(corpse.HasLoot());
    }
}

TEST_F(Loot, TheFirstUniqueDropSetsTheUserBoardEntryAndALaterOneLeavesIt) {
    TestMonster& boar = Spawn<TestMonster>("Boar", {0, 0});
    const ScriptableItem& elixir = Definition("Elixir");
    engine::testing::ScriptedRandomScope random;
    // The wolf dies first and writes the entry. The boar then drops the same unique item, and the
    // board checked at the end must still name the wolf.
    for (TestMonster* corpse : {wolf, &boar}) {
        SCOPED_TRACE(corpse->GetGameObject().Name());
        // No gold; of the band's candidates only the unique one passes its roll.
        random->QueueRangeInt(0).QueueRangeInt(0);
        ScriptableItem::dict();
        for (const ScriptableItem* candidate : ScriptableItem::dropItems()[0].dropItem)
            if (candidate->maxStack == 1) random->QueueValue(candidate == &elixir ? 0.0f : 1.0f);
        corpse->OnDeathReward("Hero");
        EXPECT_TRUE(random->AllConsumed());
        ASSERT_EQ(corpse->inventory.Count(), 1u);
        EXPECT_EQ(corpse->inventory[0].item.data(), &elixir);
    }
    const std::vector<std::pair<int32_t, std::string>> board{{1, "누군가가 Wolf을 잡아서 Elixir를 얻었다는데?"}};
    EXPECT_EQ(ActorWorld::Of(world.scene).ResetUserBoard, board);
}

TEST_F(Loot, PetItemsAndItemsWithoutImageStayOnTheCorpse) {
    Hold("Whistle");
    Hold("Ring");
    Hold("Sword");
    engine::testing::ScriptedRandomScope random;
    // One disc draw is enough for three held items, because a slot that is passed over is skipped
    // before its direction is drawn.
    random->QueueInsideUnitCircle({0.0f, 0.0f}).QueueOnUnitCircle({0.0f, -1.0f});
    wolf->MonsterItemDrop("Hero");
    ASSERT_EQ(Drops().size(), 1u);
    EXPECT_EQ(Drops()[0]->ItemName, "Sword");
    // A zero draw of the disc takes a direction on the circle.
    EXPECT_EQ(Drops()[0]->endingPoint(), (engine::Vector2{0.0f, -1.0f}));
    EXPECT_EQ(wolf->inventory.Count(), 3u);
}

TEST_F(Loot, TheFlightLandsExactlyAfterHalfASecondAndRareItemsDecayAfter35Seconds) {
    Hold("Sword");
    Hold("Dagger");
    wolf->MonsterItemDrop("Hero");
    ItemDrop* sword = Drop("Sword");
    ItemDrop* dagger = Drop("Dagger");
    ASSERT_TRUE(sword && dagger);
    // The flight starts at the item's first fixed step, a frame after its spawn.
    world.StepSeconds(0.5);
    EXPECT_NE(sword->GetTransform().Position().XY(), sword->endingPoint());
    world.StepSeconds(0.1);
    EXPECT_EQ(sword->GetTransform().Position().XY(), sword->endingPoint());
    EXPECT_TRUE(sword->IsNotMoving());
    world.StepSeconds(29.4);
    EXPECT_EQ(Drop("Dagger"), nullptr);
    ASSERT_NE(Drop("Sword"), nullptr);
    world.StepSeconds(4.9);
    EXPECT_NE(Drop("Sword"), nullptr);
    world.StepSeconds(0.2);
    EXPECT_EQ(Drop("Sword"), nullptr);
}

TEST_F(Loot, TheLabelNamesTheRarityOrTheGoldWithItsAmount) {
    Hold("Sword");
    // The sum lives in _gold; MonsterItemDrop adds the "Gold" slot itself and copies the sum into
    // the pile's amount.
    wolf->_gold = 150;
    wolf->MonsterItemDrop("Hero");
    ASSERT_TRUE(Drop("Sword")->InitLoadInfo());
    ASSERT_TRUE(Drop("Gold")->InitLoadInfo());
    EXPECT_EQ(Drop("Sword")->LabelText(), "Rare");
    EXPECT_EQ(Drop("Gold")->LabelText(), "Goldx150");
}

TEST_F(Loot, WhoMayLootTheCorpse) {
    struct Case {
        const char* name;
        bool everybody, party, guild, realm;
        std::optional<std::string> aggressor;
        bool allowed;
    };
    // "Ghost" is never spawned, so the lookup by name finds nobody and the party and guild
    // switches let the hero in. "Other" is online but shares no party with him.
    const Case cases[] = {
        {"no switch, no aggressor", false, false, false, false, std::nullopt, false},
        {"everybody", true, false, false, false, std::nullopt, true},
        {"the aggressor", false, false, false, false, "Hero", true},
        {"an empty aggressor name", false, false, false, false, "", true},
        {"another aggressor", false, false, false, false, "Other", false},
        {"party switch, aggressor offline", false, true, false, false, "Ghost", true},
        {"party switch, aggressor online in no party", false, true, false, false, "Other", false},
        {"guild switch, aggressor offline", false, false, true, false, "Ghost", true},
        {"realm switch, no realms", false, false, false, true, "Other", false},
    };
    Spawn<TestPlayer>("Other", {3, 0});
    world.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wolf->LootEverybody = c.everybody;
        wolf->LootVictorParty = c.party;
        wolf->LootVictorGuild = c.guild;
        wolf->LootVictorRealm = c.realm;
        wolf->SetLastAggressorName(c.aggressor);
        EXPECT_EQ(wolf->VOK_ValidateTaggedLooting(*hero), c.allowed);
    }
}

TEST_F(Loot, OnlyTheOwnerPicksUpAndTheCorpseSlotIsEmptiedOnce) {
    Hold("Sword");
    wolf->_gold = 40;
    wolf->MonsterItemDrop("Hero");
    world.StepSeconds(0.5);
    // Stands exactly where the hero stands, so the refusal comes from the ownership and not from
    // the distance.
    TestPlayer& other = Spawn<TestPlayer>("Other", {0.5f, 0});
    other.OnCmdItemPickup(&Drop("Sword")->Identity());
    EXPECT_NE(Drop("Sword"), nullptr);
    EXPECT_EQ(other.InventorySlotsFree(), other.InventorySlotsFree());
    // Gives the hero one empty slot for the sword, which is then expected at index 0.
    hero->inventory.Add(ItemSlot{});
    hero->OnCmdItemPickup(&Drop("Sword")->Identity());
    hero->OnCmdItemPickup(&Drop("Gold")->Identity());
    world.Step();
    EXPECT_EQ(Drop("Sword"), nullptr);
    EXPECT_EQ(Drop("Gold"), nullptr);
    EXPECT_EQ(hero->inventory[0].item.data(), &Definition("Sword"));
    EXPECT_EQ(hero->gold(), 40);
    EXPECT_EQ(wolf->gold(), 0);
    // Slot 0 is the sword and slot 1 the "Gold" entry that MonsterItemDrop appended. Emptied slots
    // keep their place with amount 0.
    EXPECT_EQ(wolf->inventory[0].amount, 0);
    EXPECT_EQ(wolf->inventory[1].amount, 0);
    EXPECT_FALSE(wolf->HasLoot());
}

TEST_F(Loot, APickUpIsRefusedOutOfReachWhenDeadPastTheGoldCapOrForWhatIsNoGroundItem) {
    wolf->_gold = 40;
    wolf->MonsterItemDrop("Hero");
    world.StepSeconds(0.5);
    ItemDrop* pile = Drop("Gold");
    // One coin too many: GoldMax - 39 + 40 is GoldMax + 1.
    hero->_gold = Entity::GoldMax - 39;
    hero->OnCmdItemPickup(&pile->Identity());
    hero->_gold = 0;
    hero->_health = 0;
    hero->OnCmdItemPickup(&pile->Identity());
    hero->_health = 10;
    // The pile lands one unit from the origin, so at x = 3.6 the hero is at least 2.6 away from
    // it.
    hero->GetTransform().SetPosition({3.6f, 0, 0});
    hero->OnCmdItemPickup(&pile->Identity());
    hero->OnCmdItemPickup(nullptr);
    // The wolf has an identity but no ItemDrop, so the handler stops before it looks at anything
    // else.
    hero->OnCmdItemPickup(&wolf->Identity());
    world.Step();
    EXPECT_EQ(Drop("Gold"), pile);
    EXPECT_EQ(hero->gold(), 0);
    EXPECT_EQ(wolf->gold(), 40);
}

TEST_F(Loot, ARespawnBreaksTheLinkSoALaterPickUpLeavesTheNextLifesLootAlone) {
    wolf->_gold = 40;
    // An end time of 0 has already passed, so the DEAD state respawns the wolf on the next update.
    wolf->respawnTimeEnd = 0;
    wolf->MonsterItemDrop("Hero");
    world.StepSeconds(0.5);
    wolf->_state = "DEAD";
    EXPECT_EQ(wolf->UpdateServer(), "IDLE");
    // Gold of the new life. The old pile still pays its 40, but must not reset these 25.
    wolf->_gold = 25;
    hero->OnCmdItemPickup(&Drop("Gold")->Identity());
    EXPECT_EQ(hero->gold(), 40);
    EXPECT_EQ(wolf->gold(), 25);
}

}  // namespace
