/*
 * Checks the rules for spending points, experience and gold on a player, and how the skill bar is
 * stored and loaded. Most tests set the player's fields directly and call the OnCmd handlers on
 * the same object, so results can be read at once without running frames. Refusals are checked by
 * showing that neither the bought value nor the currency moved. The skill bar tests put an
 * in-memory preference store in place of the shared one for their duration.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/Preferences.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/Skill.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingMacroAttack.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// The name must belong to loaded content, because the lookup's result is dereferenced at once.
Skill SkillNamed(const std::string& name, int32_t level) {
    Skill skill(*Entity::FindSkillByName(name));
    skill.level = level;
    return skill;
}

class SkillPoints : public CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        hero = &Spawn<TestPlayer>("Hero", {0, 0});
        // The tests address skills by position: 0 is a learned skill, 1 is one still at level 0.
        hero->skills.Add(SkillNamed("Strike", 1));
        hero->skills.Add(SkillNamed("Toughness", 0));
    }
    Npc& SpawnNpc(engine::Vector2 at) { return Spawn<Npc>("Elder", at); }

    TestPlayer* hero = nullptr;
};

TEST_F(SkillPoints, AttributesSpendableGrowsByLevelAndReincarnationUpToItsCap) {
    struct Case {
        int32_t level, reincarnation, spent, expected;
    };
    // Levels give 3 points each after the first and reincarnations 5 each up to 50. Level 10 with
    // 2 gives 27 + 10 = 37, and 12 reincarnations give 50, not 60. With 40 spent out of 37 the
    // result is -3: overspending is not clamped to zero.
    for (const Case& c : {Case{1, 0, 0, 0}, Case{10, 2, 0, 37}, Case{1, 12, 0, 50}, Case{10, 2, 40, -3}}) {
        hero->_level = c.level;
        hero->Reincarnation = c.reincarnation;
        hero->strength = c.spent;
        EXPECT_EQ(hero->AttributesSpendable(), c.expected) << c.level << " " << c.reincarnation << " " << c.spent;
    }
}

TEST_F(SkillPoints, AdvanceRulesAndPoints) {
    Skill skill = SkillNamed("Strike", 1);
    hero->SkillDPS = 1;
    EXPECT_FALSE(hero->CanAdvanceSkill(skill, AdvanceType::DPS));  // no class advancement yet
    hero->AdvanceJob = 2;
    // The points already put into the skill count together across kinds: 60 + 39 = 99 still leaves
    // room for one more.
    skill.DPS_Str = 60;
    skill.Tanker_Dex = 39;
    EXPECT_TRUE(hero->CanAdvanceSkill(skill, AdvanceType::DPS));
    EXPECT_FALSE(hero->CanAdvanceSkill(skill, AdvanceType::Healer));  // its pool is empty
    skill.Healer_Wis = 1;
    EXPECT_FALSE(hero->CanAdvanceSkill(skill, AdvanceType::DPS));  // 100 points

    // The job is 2, the DPS kind, so DPS points count threefold, 5 as 15, while Tanker points keep
    // their face value.
    EXPECT_EQ(hero->AdvancePoint(AdvanceType::DPS, 5), 15);
    EXPECT_EQ(hero->AdvancePoint(AdvanceType::Tanker, 5), 5);
}

TEST_F(SkillPoints, AnUpgradeSpendsTheStepsOwnCostAndIsRefusedWithoutIt) {
    // Toughness at level 0 costs (0 + 3) x 1 to learn, at level 1 (0 + 3) x 2.
    hero->_skillExperience = 4;
    // The first step costs 3 of the 4 points and leaves 1; the second would cost 6, so level and
    // experience stay as they are.
    hero->OnCmdUpgradeSkill(1);
    EXPECT_EQ(hero->skills[1].level, 1);
    EXPECT_TRUE(hero->skills[1].dbChange);
    EXPECT_EQ(hero->skillExperience(), 1);
    hero->OnCmdUpgradeSkill(1);
    EXPECT_EQ(hero->skills[1].level, 1);
    EXPECT_EQ(hero->skillExperience(), 1);
    // The hero has two skills, so -1 and 2 lie just outside both ends of the list.
    for (int32_t index : {-1, 2}) hero->OnCmdUpgradeSkill(index);
    EXPECT_EQ(hero->skillExperience(), 1);
}

TEST_F(SkillPoints, AnAdvanceSpendsOnePointOfItsPoolAndAResetGivesEveryPointBack) {
    hero->AdvanceJob = 1;
    hero->SkillTanker = 2;
    hero->SkillHealer = 1;
    // Each call moves one point from the named kind's pool into the skill. The Healer call passes
    // with job 1 too: a job is needed, but it does not have to match the kind.
    hero->OnCmdAdvanceSkill(0, AdvanceType::Tanker, SkillAdvanceType::SkillWis);
    hero->OnCmdAdvanceSkill(0, AdvanceType::Healer, SkillAdvanceType::SkillStr);
    EXPECT_EQ(hero->skills[0].Tanker_Wis, 1);
    EXPECT_EQ(hero->skills[0].Healer_Str, 1);
    EXPECT_EQ(hero->SkillTanker, 1);
    EXPECT_EQ(hero->SkillHealer, 0);

    // Kinds outside 1..3 and an empty pool change nothing.
    hero->OnCmdAdvanceSkill(0, static_cast<AdvanceType>(0), SkillAdvanceType::SkillStr);
    hero->OnCmdAdvanceSkill(0, AdvanceType::Tanker, static_cast<SkillAdvanceType>(4));
    hero->OnCmdAdvanceSkill(0, AdvanceType::Healer, SkillAdvanceType::SkillStr);
    EXPECT_EQ(hero->skills[0].Healer_Str, 1);
    EXPECT_EQ(hero->SkillTanker, 1);

    // The points return to the pools they came from: Tanker 1 + 1 = 2, Healer 0 + 1 = 1.
    hero->OnCmdAdvanceSkillReset(0);
    EXPECT_EQ(hero->skills[0].Tanker_Wis, 0);
    EXPECT_EQ(hero->skills[0].Healer_Str, 0);
    EXPECT_EQ(hero->SkillTanker, 2);
    EXPECT_EQ(hero->SkillHealer, 1);
}

TEST_F(SkillPoints, AttributePointsAreTakenOnlyWithinWhatIsUnspent) {
    hero->_level = 5;  // 12 points
    hero->OnCmdIncreaseStrengths(10);
    // After 10 of 12 points 2 are left, so 3 is one too many. Zero and negative amounts are
    // refused as well, and the extreme values check that the comparison survives overflow.
    for (int32_t refused : {3, 0, -5, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
        hero->OnCmdIncreaseDexteritys(refused);
    // Takes a single point, which leaves 12 - 10 - 1 = 1.
    hero->OnCmdIncreaseIntelligence();
    EXPECT_EQ(hero->strength, 10);
    EXPECT_EQ(hero->dexterity, 0);
    EXPECT_EQ(hero->intelligence, 1);
    EXPECT_EQ(hero->AttributesSpendable(), 1);
}

TEST_F(SkillPoints, AnAbilityLevelCostsExperienceAndGrantsASkillPointOfItsKind) {
    // Only a bar longer than the cost can hold it: level 70 at its cap needs 70^4 + 20.
    hero->Reincarnation = 3;
    hero->_level = 70;
    // Exactly the cost of 20000000, which is not enough: the experience has to exceed it.
    hero->SetExperience(20000000);
    hero->AdvanceJob = 3;
    hero->OnCmdIncreaseHealer();  // not above the cost
    EXPECT_EQ(hero->AbilityHealer, 0);
    // Fits below the bar's 70^4 + 20 = 24010020 and exceeds the cost, so 3000000 remain.
    hero->SetExperience(23000000);
    hero->OnCmdIncreaseHealer();
    EXPECT_EQ(hero->AbilityHealer, 1);
    EXPECT_EQ(hero->SkillHealer, 1);
    EXPECT_EQ(hero->experience(), 3000000);

    hero->SetExperience(23000000);
    // Without a class advancement the same experience buys nothing and stays untouched.
    hero->AdvanceJob = 0;
    hero->OnCmdIncreaseTanker();
    EXPECT_EQ(hero->AbilityTanker, 0);
    EXPECT_EQ(hero->experience(), 23000000);
}

TEST_F(SkillPoints, AdvancementAndReincarnationNeedAnOfferingNpcInReachAndItsGold) {
    Npc& elder = SpawnNpc({1.5f, 0});
    Advance offer;
    offer.advanceType = AdvanceType::DPS;
    offer.needGold = 500;
    elder.advance.push_back(offer);
    hero->Reincarnation = 4;
    hero->_gold = 400;
    hero->OnCmdAdvance(2);  // too poor
    hero->OnCmdAdvance(1);  // not offered
    EXPECT_EQ(hero->AdvanceJob, 0);
    // 600 covers the price of 500 and leaves 100, exactly what the reincarnation below asks for.
    hero->_gold = 600;
    hero->OnCmdAdvance(2);
    EXPECT_EQ(hero->AdvanceJob, 2);
    EXPECT_EQ(hero->gold(), 100);

    elder.reincarnation.isReincarnation = true;
    elder.reincarnation.needGold = 100;
    // One level short of the 80 needed at reincarnation 4; the elder is in reach and the gold
    // suffices, so the level alone decides.
    hero->_level = 79;
    hero->OnCmdReinCarn();
    EXPECT_EQ(hero->Reincarnation, 4);
    hero->_level = 80;
    elder.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});  // out of reach
    hero->OnCmdReinCarn();
    EXPECT_EQ(hero->Reincarnation, 4);
    // Back in reach, the same call passes. It takes the gold and raises the count, but keeps level
    // and job.
    elder.GetTransform().SetPosition({1.5f, 0.0f, 0.0f});
    hero->OnCmdReinCarn();
    EXPECT_EQ(hero->Reincarnation, 5);
    EXPECT_EQ(hero->gold(), 0);
    EXPECT_EQ(hero->_level, 80);
    EXPECT_EQ(hero->AdvanceJob, 2);
}

TEST(SkillbarGuard, LoadingWithoutAClientOnlyWarns) {
    engine::testing::SteppedScene world;
    TestPlayer& hero = TestPlayer::Create(world.scene);
    engine::LogCapture log;
    hero.LoadSkillbar();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[Client] function 'System.Void Player::LoadSkillbar()' called on server"));
}

class SkillbarNet : public ActorContentTest {
protected:
    void SetUp() override {
        ActorContentTest::SetUp();
        // The old store is kept so that TearDown can put it back; until then nothing reaches the
        // real preferences.
        previous = engine::Preferences::SetShared(engine::Preferences::InMemory());
    }
    void TearDown() override {
        engine::Preferences::SetShared(std::move(previous));
        ActorContentTest::TearDown();
    }
    std::unique_ptr<engine::Preferences> previous;
};

TEST_F(SkillbarNet, AFirstLoginTakesTheLearnedSkillsAndAStoredItemStaysOnlyWhileHeld) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    // The number is part of the storage key, as in 7_Hero_skillbar_0, so it has to be set before
    // the first load.
    hero.CharNo = 7;
    hero.skills.Add(SkillNamed("Strike", 1));
    hero.skills.Add(SkillNamed("Toughness", 0));
    hero.skills.Add(SkillNamed("Smite", 2));
    // Nothing is stored yet, so the bar fills with the learned skills in order. Toughness at level
    // 0 is passed over and Smite moves up to slot 1.
    hero.LoadSkillbar();
    EXPECT_EQ(hero.skillbar[0].reference, "Strike");
    EXPECT_EQ(hero.skillbar[1].reference, "Smite");
    EXPECT_EQ(hero.skillbar[2].reference, "");

    // A reference to an item now only worn is kept; one to nothing held is dropped.
    const std::string worn = "Cap";
    hero.equipment.Add(ItemSlot(Item(*ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Cap")), std::nullopt,
                                0, 0, 0.0f, 1, 0, false, false));
    hero.skillbar[0].reference = worn;
    hero.skillbar[1].reference = "Vanished";
    hero.SaveSkillbar();
    EXPECT_EQ(engine::Preferences::Shared().GetString("7_Hero_skillbar_0"), worn);
    EXPECT_EQ(engine::Preferences::Shared().GetString("7_Hero_skillbar_9"), "");
    // Emptied so that what the next load shows can come only from the store.
    hero.skillbar = {};
    hero.LoadSkillbar();
    EXPECT_EQ(hero.skillbar[0].reference, worn);
    EXPECT_EQ(hero.skillbar[1].reference, "");
    EXPECT_EQ(hero.skillbar[2].reference, "");  // stored as "", which names nothing
}

}  // namespace
