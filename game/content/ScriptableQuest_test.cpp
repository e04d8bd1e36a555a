/*
 * Exercises quest definitions and the per-player records that point at them, using authored
 * content plus a few definitions built by hand for amounts that need no asset. The fixture sets
 * the content root before each of its tests and supplies a scene with one player. A typical test
 * accepts a quest, which appends a record to the player's list, fires kill, location or completion
 * events through that record, and then reads the list again. The last tests cover lookup by name
 * hash, repeated names and the JSON form of an offer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/testing/Require.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/content/GatherQuest.h"
#include "game/content/KillQuest.h"
#include "game/content/LocationQuest.h"
#include "game/content/Quest.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableQuestOffer.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// Shared by the fixture and by the QuestDictionary test, which switches to another root and must
// switch back to this one.
const std::filesystem::path questRoot = ContentTest::Content("LootQuestsRecipes");

// Two calls for the same item fill two slots instead of merging into one; the gather test depends
// on this when it checks slots 0 and 1 separately.
void Give(Player& player, const ScriptableItem& item, int32_t amount) {
    player.inventory.Add(ItemSlot(Item(item), "", 0, 0, 0, amount, 0, false, true));
}

class QuestTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so none of them depends on the root a previous test left
    // behind.
    void SetUp() override { ContentLoader::SetRoot(questRoot); }

    // T defaults to the base type, so a test names a concrete kind only to reach fields of that
    // kind. Repeated calls for one path give the same object, which is why tests can compare
    // definitions by address.
    template <class T = ScriptableQuest>
    static const T& Definition(const std::string& path) {
        return engine::testing::Require(ContentLoader::LoadPath<T>("Designs/Datas/Quests/" + path), "quest " + path);
    }
    static const ScriptableItem& Herb() {
        return engine::testing::Require(ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Herb"),
                                        "item Herb");
    }
    // Accepts the quest: appends a fresh record and returns its index.
    int32_t Accept(const std::string& path) {
        player.quests.Add(Quest(Definition(path)));
        // Add appends, so the new record is the last one: the first accepted quest has index 0,
        // the second index 1.
        return static_cast<int32_t>(player.quests.Count() - 1);
    }
    // Gives read access only; a test that wants to alter a record copies it and writes it back
    // with quests.Set. Index again after each event instead of holding the reference, so that the
    // current record is read.
    const Quest& At(int32_t index) const { return player.quests[static_cast<size_t>(index)]; }

    // Must stay declared before player: members are initialised in declaration order, and the
    // player is created inside this scene.
    engine::testing::SteppedScene world;
    TestPlayer& player = TestPlayer::Create(world.scene);
};

TEST_F(QuestTest, LoadsAuthoredFields) {
    const auto& wolves = Definition<KillQuest>("WolfHunt");
    EXPECT_EQ(wolves.SelectName, "늑대 사냥");
    // ASSERT ends the test when the count is wrong, because the following lines index into the
    // list.
    ASSERT_EQ(wolves.TalkBoxs.size(), 1u);
    ASSERT_EQ(wolves.TalkBoxs[0].QuestBoxs.size(), 2u);
    EXPECT_EQ(wolves.TalkBoxs[0].QuestBoxs[1].Type, QuestSelectType::Access);
    EXPECT_EQ(wolves.requiredLevel, 3);
    EXPECT_EQ(wolves.RewardMessage, "수고했네.");
    ASSERT_EQ(wolves.Rewards.size(), 2u);
    EXPECT_EQ(wolves.Rewards[0].rewardGold, 500);
    EXPECT_EQ(wolves.Rewards[0].rewardExperience, 120);
    EXPECT_EQ(wolves.Rewards[0].rewardItem, nullptr);
    EXPECT_EQ(wolves.Rewards[0].rewardItemAmount, 1);  // the default
    // Compared by address: a reference in the JSON has to resolve to the very object the loader
    // returns for that path, not to a second copy of it.
    EXPECT_EQ(wolves.Rewards[1].rewardItem, &Herb());
    EXPECT_EQ(wolves.Rewards[1].rewardItemAmount, 3);
    EXPECT_TRUE(wolves.IsAutoMove);
    ASSERT_TRUE(wolves.questStartPosition.has_value());
    EXPECT_EQ(*wolves.questStartPosition, engine::Vector2(4.5f, -2.0f));
    EXPECT_FALSE(wolves.questEndPosition.has_value());
    EXPECT_EQ(wolves.killTargetName(), "Wolf");
    EXPECT_EQ(wolves.killAmount, 5);

    const auto& herbs = Definition<GatherQuest>("HerbGathering");
    // A predecessor is an ordinary reference too, so it is the same WolfHunt object that was
    // loaded above.
    EXPECT_EQ(herbs.predecessor, &wolves);
    EXPECT_TRUE(herbs.DirectComplete);
    EXPECT_TRUE(herbs.IsRepeat);
    EXPECT_FALSE(herbs.IsAutoMove);
    EXPECT_EQ(herbs.gatherItem, &Herb());
}

// A record carries the hash of the definition's name and its own progress and flags, while name(),
// requiredLevel() and predecessor() are answered from the definition. A fresh record starts out
// marked as changed.
TEST_F(QuestTest, RecordOfADefinition) {
    Quest quest(Definition("HerbGathering"));
    EXPECT_EQ(quest.hash, Extensions::GetStableHashCode("HerbGathering"));
    EXPECT_EQ(quest.progress, 0);
    EXPECT_FALSE(quest.deleted);
    EXPECT_FALSE(quest.completed);
    EXPECT_TRUE(quest.changed);
    EXPECT_EQ(quest.name(), "HerbGathering");
    EXPECT_EQ(quest.requiredLevel(), 0);
    EXPECT_EQ(quest.predecessor(), "WolfHunt");
    // A quest without a predecessor answers with an empty string, so callers have no null to
    // handle.
    EXPECT_EQ(Quest(Definition("WolfHunt")).predecessor(), "");

    // The record starts with its flags false, and changed is cleared between the setters. Without
    // the clearing, the later checks would pass on a flag left over from an earlier setter.
    Quest plain{1, 2, false, false, false};
    plain.SetProgress(3);
    EXPECT_EQ(plain.GetProgress(), 3);
    EXPECT_TRUE(plain.changed);
    plain.changed = false;
    plain.SetCompleted(true);
    EXPECT_TRUE(plain.GetCompleted());
    EXPECT_TRUE(plain.changed);
    plain.changed = false;
    plain.SetDeleted(true);
    EXPECT_TRUE(plain.deleted);
    EXPECT_TRUE(plain.changed);
}

// A record can be built with any hash; the error appears when its definition is needed.
// IsFulfilled and ToolTip need the definition as well, so they fail with the same error type as
// data().
TEST_F(QuestTest, UnknownHashIsAKeyNotFoundError) {
    Quest unknown{424242, 0, false, false, true};
    // Caught by hand because the message text is compared too; FAIL covers the case where nothing
    // is thrown.
    try {
        unknown.data();
        FAIL() << "no error";
    } catch (const KeyNotFoundError& error) {
        EXPECT_STREQ(error.what(),
                     "There is no ScriptableQuest with hash=424242. Make sure that all ScriptableQuests are in the "
                     "Resources folder so they are loaded properly.");
    }
    EXPECT_THROW(unknown.IsFulfilled(player), KeyNotFoundError);
    EXPECT_THROW(unknown.ToolTip(player), KeyNotFoundError);
}

// A kill counts when the victim's name equals the target's name exactly, and progress stops at the
// quest's amount.
TEST_F(QuestTest, KillQuestCountsUpToItsAmount) {
    int32_t index = Accept("WolfHunt");
    auto& wolf = TestPlayer::Create(world.scene, "Wolf");
    auto& bear = TestPlayer::Create(world.scene, "Bear");
    // Creation strips the copy suffix; a victim still carrying it does not count.
    auto& copy = TestPlayer::Create(world.scene, "Wolf");
    copy.GetGameObject().SetName("Wolf(Clone)");
    // Each event goes through At again, because the handler receives the player and the index to
    // update the stored record, and the next kill has to start from that result.
    At(index).OnKilled(player, index, bear);
    At(index).OnKilled(player, index, copy);
    EXPECT_EQ(At(index).progress, 0);
    for (int kill = 1; kill <= 6; ++kill) At(index).OnKilled(player, index, wolf);
    EXPECT_EQ(At(index).progress, 5);  // the sixth wolf leaves it at 5
    EXPECT_TRUE(At(index).IsFulfilled(player));
    EXPECT_EQ(At(index).ProgressValue(player), 100);
}

// The percentage is progress * 100 / amount, so 1 of 5 is 20 and 4 of 5 is 80. Neither it nor the
// tooltip is capped: a record that holds 7 reads 140 and 7/5, although kills stop at 5.
TEST_F(QuestTest, KillQuestProgressAndTooltip) {
    struct Case {
        int32_t progress;
        int32_t percent;
        bool fulfilled;
        const char* tip;
    };
    const Case cases[] = {
        {0, 0, false, "WolfHunt: Wolf 0/5 "},
        {1, 20, false, "WolfHunt: Wolf 1/5 "},
        {4, 80, false, "WolfHunt: Wolf 4/5 "},
        {5, 100, true, "WolfHunt: Wolf 5/5 <i><color=#FFE08C>완료!</color></i>"},
        {7, 140, true, "WolfHunt: Wolf 7/5 <i><color=#FFE08C>완료!</color></i>"},
    };
    for (const Case& c : cases) {
        // The record stays outside the player's list and its progress is written directly, which
        // lets the table reach 7, a value that kills do not produce.
        Quest quest(Definition("WolfHunt"));
        quest.progress = c.progress;
        EXPECT_EQ(quest.ProgressValue(player), c.percent) << c.progress;
        EXPECT_EQ(quest.IsFulfilled(player), c.fulfilled) << c.progress;
        EXPECT_EQ(quest.ToolTip(player), c.tip) << c.progress;
    }
}

// The fraction is dropped, not rounded: 2 of 3 is 66.67 percent and must give 66, not 67. The
// definition is called directly with a blank record, so no loaded asset has to match the record's
// hash.
TEST_F(QuestTest, KillQuestOfThreeShowsATruncatedThird) {
    KillQuest three;
    three.killAmount = 3;
    Quest quest;
    quest.progress = 1;
    EXPECT_EQ(three.ProgressValue(player, quest), 33);
    quest.progress = 2;
    EXPECT_EQ(three.ProgressValue(player, quest), 66);
}

TEST_F(QuestTest, DegenerateKillQuests) {
    // An amount of 0: fulfilled at once, progress 0 instead of a division by zero, kills never count.
    int32_t none = Accept("NoKills");
    auto& wolf = TestPlayer::Create(world.scene, "Wolf");
    At(none).OnKilled(player, none, wolf);
    EXPECT_EQ(At(none).progress, 0);
    EXPECT_TRUE(At(none).IsFulfilled(player));
    EXPECT_EQ(At(none).ProgressValue(player), 0);
    EXPECT_EQ(At(none).ToolTip(player), "Wolf: 0/0");

    // A negative amount behaves the same; a huge progress saturates instead of overflowing.
    KillQuest negative;
    negative.killAmount = -4;
    Quest quest;
    EXPECT_EQ(negative.ProgressValue(player, quest), 0);
    EXPECT_TRUE(negative.IsFulfilled(player, quest));
    KillQuest one;
    one.killAmount = 1;
    // The percentage would be INT32_MAX * 100, far outside 32 bits, so the result is held at
    // INT32_MAX.
    quest.progress = INT32_MAX;
    EXPECT_EQ(one.ProgressValue(player, quest), INT32_MAX);

    // No target template: nothing counts and the name shows empty.
    int32_t untargeted = Accept("NoTarget");
    // The victim's name is empty as well, so comparing names alone would match the empty target
    // name. A missing target has to be ruled out separately.
    auto& unnamed = TestPlayer::Create(world.scene, "");
    At(untargeted).OnKilled(player, untargeted, unnamed);
    EXPECT_EQ(At(untargeted).progress, 0);
    EXPECT_EQ(At(untargeted).ToolTip(player), "[]");
}

// Progress comes from what the player carries at the moment of the call, so the quest can become
// fulfilled and later stop being so.
TEST_F(QuestTest, GatherQuestReadsTheInventory) {
    int32_t index = Accept("HerbGathering");
    EXPECT_EQ(At(index).ProgressValue(player), 0);
    EXPECT_FALSE(At(index).IsFulfilled(player));
    EXPECT_EQ(At(index).ToolTip(player), "Herb 0/10");

    // 7 + 5 = 12 herbs against an amount of 10: the percentage goes on to 120, while the tooltip
    // holds the count at 10.
    Give(player, Herb(), 7);
    Give(player, Herb(), 5);
    EXPECT_EQ(At(index).ProgressValue(player), 120);
    EXPECT_TRUE(At(index).IsFulfilled(player));
    EXPECT_EQ(At(index).ToolTip(player), "Herb 10/10<i><color=#FFE08C>완료!</color></i>");
    EXPECT_EQ(At(index).progress, 0);  // a gather quest counts nothing itself

    // Completion takes all 7 from slot 0 and the remaining 3 from slot 1, which leaves 0 and 2.
    // The emptied slot stays in the list with amount 0.
    At(index).OnCompleted(player);
    EXPECT_EQ(player.InventoryCount(Item(Herb())), 2);  // exactly 10 removed, slots in order
    EXPECT_EQ(player.inventory[0].amount, 0);
    EXPECT_EQ(player.inventory[1].amount, 2);
    EXPECT_FALSE(At(index).IsFulfilled(player));  // dropping the items undoes it
}

TEST_F(QuestTest, DegenerateGatherQuests) {
    // These three herbs have to survive the two completions that remove nothing; the last case
    // then uses them up.
    Give(player, Herb(), 3);
    // Amount 0: fulfilled as soon as the item is set, progress 0, completion removes nothing.
    int32_t zero = Accept("EmptyGather");
    EXPECT_TRUE(At(zero).IsFulfilled(player));
    EXPECT_EQ(At(zero).ProgressValue(player), 0);
    EXPECT_EQ(At(zero).ToolTip(player), "Herb 0/0");
    At(zero).OnCompleted(player);
    EXPECT_EQ(player.InventoryCount(Item(Herb())), 3);

    // No item: never fulfilled, progress 0, the item placeholders stay, completion does nothing.
    int32_t noItem = Accept("NoItemGather");
    EXPECT_FALSE(At(noItem).IsFulfilled(player));
    EXPECT_EQ(At(noItem).ProgressValue(player), 0);
    EXPECT_EQ(At(noItem).ToolTip(player), "{GATHERITEM} {GATHERED}/4");
    At(noItem).OnCompleted(player);
    EXPECT_EQ(player.InventoryCount(Item(Herb())), 3);

    // Too few on completion: what is there goes.
    GatherQuest five;
    five.gatherItem = &Herb();
    five.gatherAmount = 5;
    // The blank record is enough, since the item and the amount come from the definition. Of the 5
    // wanted only 3 are there, and all 3 are removed.
    five.OnCompleted(player, Quest{});
    EXPECT_EQ(player.InventoryCount(Item(Herb())), 0);
}

TEST_F(QuestTest, LocationQuestByTriggerName) {
    // The asset lies in a subfolder, but its name is OldWell alone, and that is what the trigger's
    // object has to be called.
    int32_t index = Accept("Village/OldWell");
    auto& elsewhere = world.scene.CreateObject("NewWell").AddComponent<engine::physics::BoxCollider2D>();
    auto& well = world.scene.CreateObject("OldWell").AddComponent<engine::physics::BoxCollider2D>();
    At(index).OnLocation(player, index, elsewhere);
    EXPECT_EQ(At(index).progress, 0);
    EXPECT_EQ(At(index).ToolTip(player), "OldWell Pending");
    At(index).OnLocation(player, index, well);
    EXPECT_EQ(At(index).progress, 1);
    EXPECT_TRUE(At(index).IsFulfilled(player));
    // A location quest reports 0 percent even when done; completion shows in IsFulfilled and in
    // the tooltip.
    EXPECT_EQ(At(index).ProgressValue(player), 0);
    EXPECT_EQ(At(index).ToolTip(player), "OldWell Done<i><color=#FFE08C>완료!</color></i>");
    // Entering again writes it again.
    Quest written = At(index);
    // Cleared on a copy and stored back, so that a changed flag seen after the next event can only
    // come from that event.
    written.changed = false;
    player.quests.Set(static_cast<size_t>(index), written);
    At(index).OnLocation(player, index, well);
    EXPECT_TRUE(At(index).changed);
    // Kill and location events do not cross kinds: each event names what the
    // other kind would count.
    written.changed = false;
    player.quests.Set(static_cast<size_t>(index), written);
    At(index).OnKilled(player, index, TestPlayer::Create(world.scene, "OldWell"));
    EXPECT_EQ(At(index).progress, 1);
    EXPECT_FALSE(At(index).changed);
    int32_t wolves = Accept("WolfHunt");
    auto& wolf = world.scene.CreateObject("Wolf").AddComponent<engine::physics::BoxCollider2D>();
    At(wolves).OnLocation(player, wolves, wolf);
    EXPECT_EQ(At(wolves).progress, 0);
}

// The key is the hash of the asset name without its folder, so Village/OldWell is found under
// OldWell. Quests in subfolders are part of the count.
TEST_F(QuestTest, DictionaryByNameHash) {
    const ScriptableQuest::Dictionary* quests = ScriptableQuest::dict();
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(quests->size(), 7u);
    EXPECT_EQ(quests->at(Extensions::GetStableHashCode("OldWell")), &Definition("Village/OldWell"));
    // The dictionary holds base pointers; the cast checks that the loader built the concrete kind
    // of quest behind one.
    EXPECT_NE(dynamic_cast<const LocationQuest*>(quests->at(Extensions::GetStableHashCode("OldWell"))), nullptr);
    // A second call hands back the same object instead of building another.
    EXPECT_EQ(ScriptableQuest::dict(), quests);
}

// Runs without the fixture, so it has to set the root itself and restore it.
TEST(QuestDictionary, RepeatedNamesLogOncePerNameAndBuildNothing) {
    ContentLoader::SetRoot(ContentTest::Content("DuplicateQuests"));
    std::vector<const ScriptableQuest*> quests = ContentLoader::LoadFolder<ScriptableQuest>(ScriptableQuest::folder);
    // Restored before the first ASSERT, so a failure cannot leave the wrong root in place. The
    // pointers collected above are still used below, which relies on the loader keeping its assets
    // alive across the switch.
    ContentLoader::SetRoot(questRoot);
    ASSERT_EQ(quests.size(), 2u);
    // Capturing starts after loading, so only messages from BuildDictionary are counted.
    engine::LogCapture log;
    EXPECT_FALSE(ScriptableQuest::BuildDictionary(quests).has_value());
    // Two assets share one name and give one message: errors are counted by name, not by asset.
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Resources folder contains multiple ScriptableQuests with the name BeginnerQuest. If you "
                             "are using subfolders like 'Warrior/BeginnerQuest' and 'Archer/BeginnerQuest', then "
                             "rename them to 'Warrior/(Warrior)BeginnerQuest' and 'Archer/(Archer)BeginnerQuest' "
                             "instead."));
}

TEST_F(QuestTest, QuestOfferRecord) {
    // acceptHere is left out on purpose, to check that an absent flag keeps its default of true.
    auto offer = ScriptableQuestOffer::FromJson(
        nlohmann::json::parse(R"({"quest": "Designs/Datas/Quests/WolfHunt", "completeHere": false})"));
    EXPECT_EQ(offer.quest, &Definition("WolfHunt"));
    EXPECT_TRUE(offer.acceptHere);
    EXPECT_FALSE(offer.completeHere);
    // The path names an existing item, which is not a quest. That has to throw instead of
    // producing an offer with a null quest.
    EXPECT_THROW(ScriptableQuestOffer::FromJson(nlohmann::json::parse(R"({"quest": "Designs/Datas/Items/Herb"})")),
                 std::exception);
}

}  // namespace
