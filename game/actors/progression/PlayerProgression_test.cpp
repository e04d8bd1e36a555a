/*
 * Checks level growth, reward formulas, derived stats and kill rewards on players spawned in a
 * small combat world. The tests set public fields such as the level or the attributes directly,
 * then read the result through the getters or drive it through SetExperience and DealDamageAt.
 * Several tests reuse one hero from step to step, so the order of their lines matters: a value set
 * earlier still counts later unless it is put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/ActorWorld.h"
#include "game/content/ContentLoader.h"
#include "game/content/Quest.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableQuest.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestMonster.h"

namespace {

class Progression : public CombatWorld {
public:
    // Throws on an unknown name, so a missing test item is reported by name instead of being
    // dereferenced as null.
    static const ScriptableItem& Def(const std::string& name) {
        const auto* found = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/" + name);
        if (!found) throw std::logic_error("no test item " + name);
        return *found;
    }
    // The 1 is the amount; the stat code skips slots whose amount is not above 0.
    static ItemSlot Worn(const std::string& name, int32_t enchantStat = 0) {
        return ItemSlot(::Item(Def(name)), std::nullopt, 0, 0, 0.0f, 1, enchantStat, false, false);
    }
    // Spawns a new player on each call, so a test calls it once and keeps the reference.
    TestPlayer& Hero() { return Spawn<TestPlayer>("Hero", {0, 0}, 100); }
};

int64_t Fourth(int64_t level) { return level * level * level * level; }

TEST_F(Progression, TheExperienceNeededAndTheLevelCap) {
    TestPlayer& hero = Hero();
    // Each expected value is the fourth power of the level plus 20: level 3 needs 81 + 20 = 101.
    for (auto [level, needed] : std::vector<std::pair<int32_t, int64_t>>{
             {1, 21}, {2, 36}, {3, 101}, {10, 10020}, {40, Fourth(40) + 20}, {80, Fourth(80) + 20}}) {
        hero._level = level;
        EXPECT_EQ(hero.experienceMax(), needed) << level;
    }
    // The cap starts at 40 and rises by 10 per reincarnation until 80, so nine reincarnations
    // still give 80, not 130.
    for (auto [reincarnations, cap] : std::vector<std::pair<int32_t, int32_t>>{{0, 40}, {1, 50}, {4, 80}, {9, 80}}) {
        hero.Reincarnation = reincarnations;
        EXPECT_EQ(hero.maxLevel(), cap) << reincarnations;
    }
}

TEST_F(Progression, AGainClimbsLevelByLevelWithANoticeEachAndTheBoardWrittenOnce) {
    TestPlayer& hero = Hero();
    hero.levelUpNotice.message = "레벨 업! ";
    // Health starts low so that the refill on levelling up can be seen below.
    hero._health = 10;
    // Level 1 takes 21 of the 60 and leaves 39, level 2 takes 36 and leaves 3, and level 3 needs
    // 101, so the climb stops there.
    hero.SetExperience(60);
    EXPECT_EQ(hero.level(), 3);
    EXPECT_EQ(hero.experience(), 3);  // 60 - 21 - 36
    EXPECT_EQ(hero.popups, (std::vector<std::string>{"레벨 업! 2", "레벨 업! 3"}));
    EXPECT_EQ(hero.levelUpEffects, 2);
    EXPECT_EQ(hero.health(), hero.healthMax());
    const auto& board = ActorWorld::Of(world.scene).ResetUserBoard;
    // Two levels were gained but one row is expected. The assert ends the test before board[0] is
    // read from an empty list.
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0], (std::pair<int32_t, std::string>{0, "Hero가 2레벨을 달성했다는데?"}));

    // A loss is stored as at least 0 and never lowers the level.
    hero.SetExperience(-5);
    EXPECT_EQ(hero.experience(), 0);
    EXPECT_EQ(hero.level(), 3);
}

TEST_F(Progression, TheCapsHoldTheLevelAndTheBar) {
    TestPlayer& hero = Hero();
    hero._level = 39;
    // Leaving level 39 costs 2313461, which leaves 2686539. That exceeds the 2560020 needed at
    // level 40, so the bar is held at that amount.
    hero.SetExperience(5000000);
    EXPECT_EQ(hero.level(), 40);
    EXPECT_EQ(hero.experience(), Fourth(40) + 20);
    EXPECT_EQ(hero.shownTexts,
              (std::vector<std::string>{"<color=#FFBB00>최대레벨 달성! 환생조건을 충족합니다.</color>"}));

    TestPlayer& veteran = Spawn<TestPlayer>("Veteran", {2, 0}, 100);
    veteran.Reincarnation = 4;
    veteran._level = 80;
    veteran.SetExperience(200000000);
    EXPECT_EQ(veteran.level(), 80);
    // At level 80 the bar may pass the 40960020 that the level needs and is held at 100000000
    // instead.
    EXPECT_EQ(veteran.experience(), 100000000);
    EXPECT_TRUE(veteran.popups.empty());
}

TEST_F(Progression, BalancedRewardsAndPartySharesRoundTiesToEven) {
    struct Balanced {
        int64_t reward;
        int32_t attacker, victim;
        int64_t expected;
    };
    // A gap of 4 levels keeps the full reward and a gap of 5 halves it. The halves 2.5 and 3.5
    // become 2 and 4, which shows ties going to the even number.
    for (const Balanced& c : {Balanced{100, 10, 14, 100}, Balanced{100, 10, 17, 50}, Balanced{7, 1, 11, 2},
                              Balanced{5, 1, 6, 2}, Balanced{7, 1, 6, 4}})
        EXPECT_EQ(Player::BalanceExpReward(c.reward, c.attacker, c.victim), c.expected)
            << c.reward << " " << c.attacker << " " << c.victim;
    // Two further members at 0.05 each add 10 percent, and seven add 35.
    EXPECT_EQ(Player::CalculatePartyExperienceShare(100, 3, 0.05f, 10, 10), 110);
    EXPECT_EQ(Player::CalculatePartyExperienceShare(100, 8, 0.05f, 10, 10), 135);
    // Seven times 0.075 would add 52.5 percent, but the expected share stops at one and a half
    // times the reward.
    EXPECT_EQ(Player::CalculatePartyExperienceShare(100, 8, 0.075f, 10, 10), 150);
    // Extreme levels neither overflow nor divide by zero.
    EXPECT_EQ(Player::BalanceExpReward(100, INT32_MIN, INT32_MAX), 0);
}

TEST_F(Progression, TheStatsFollowTheWornItemsPointsAndAdvancement) {
    TestPlayer& hero = Hero();
    // The weapon's attack scales with strength between a half and one and a half.
    hero.equipment.Add(Worn("Greatsword", 5));
    // Enchant 5 doubles the weapon's 100 to 200, and its required level of 20 puts the full value
    // at 30 strength. The added 1 in the check is the hero's own base attack.
    for (auto [str, attack] : std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {30, 200}, {60, 300}, {90, 300}}) {
        hero.strength = str;
        EXPECT_EQ(hero.physicalAtk(), attack + 1) << str;
    }
    EXPECT_EQ(hero.addCastRange(), 1.0f);
    hero.equipment.Clear();
    hero.strength = 0;
    EXPECT_EQ(hero.addCastRange(), 0.5f);
    EXPECT_FLOAT_EQ(hero.criticalChance(), 0.003f);

    hero.AdvanceJob = 1;
    hero.AbilityTanker = 10;
    // Ten points make the factor 1.1 on a base of 100, with nothing worn and no attributes to add.
    EXPECT_EQ(hero.healthMax(), 110);
    hero.AdvanceJob = 0;
    EXPECT_EQ(hero.castSpeed(), 1.0f);
    hero.AdvanceJob = 2;
    hero.AbilityDPS = 300;
    // 300 / 300 would take away the whole 1.0, but the reduction is capped at 0.9.
    EXPECT_FLOAT_EQ(hero.castSpeed(), 0.1f);
    hero.AdvanceJob = 0;

    // Worn dexterity counts for the cooldown bonus, not for the speed.
    hero.equipment.Add(Worn("Amulet"));
    EXPECT_EQ(hero.speed(), 3.0f);
    EXPECT_EQ(hero.coolDownBonus(), 50);  // trunc(0.4 x 150) = 60, capped
    hero.equipment.Clear();
    hero.dexterity = 150;
    // The base of 3.0 plus 150 / 100 from the hero's own points.
    EXPECT_FLOAT_EQ(hero.speed(), 4.5f);
    hero.dexterity = 10;
    EXPECT_EQ(hero.coolDownBonus(), 4);
    hero.equipment.Add(Worn("Boots"));
    // The boots lift the sum to the limit of 5.
    EXPECT_EQ(hero.speed(), 5.0f);
}

// The kill's rewards go once: a hit on a monster already at 0 health gives
// no second loot, experience or quest progress.
TEST_F(Progression, OnlyTheKillingHitRewards) {
    TestPlayer& hero = Hero();
    // Far from its next level, so the whole reward shows in the bar.
    hero._level = 10;
    const auto* hunt = ContentLoader::LoadPath<ScriptableQuest>("Designs/Datas/Quests/Hunt");
    ASSERT_NE(hunt, nullptr);
    hero.quests.Add(Quest(*hunt));
    TestMonster& wolf = Spawn<TestMonster>("Quarry", {1, 0}, 50);
    // A drop chance of 1 makes the loot certain, so the count after the kill can be relied on.
    wolf.dropChances = {{&Def("Sword"), 1.0f}};
    wolf.lootGoldMax = 0;

    // The first hit must leave the monster alive, which shows that damage alone earns nothing.
    hero.DealDamageAt(wolf, "", 10, 0, 0, 1, 0.0f, 0.0f);
    EXPECT_GT(wolf.health(), 0);
    EXPECT_EQ(hero.experience(), 0);
    EXPECT_EQ(wolf.inventory.Count(), 0u);

    hero.DealDamageAt(wolf, "", 100000, 0, 0, 1, 0.0f, 0.0f);
    ASSERT_EQ(wolf.health(), 0);
    const int64_t reward = Player::BalanceExpReward(wolf.rewardExperience(), 10, wolf.level());
    // Without this check a reward of 0 would let the comparisons below pass without proving
    // anything.
    ASSERT_GT(reward, 0);
    // These values are taken after the kill and compared again after the extra hit.
    const int32_t level = hero.level();
    const int64_t experience = hero.experience();
    const int64_t skillExperience = hero.skillExperience();
    EXPECT_EQ(experience, reward);
    EXPECT_EQ(skillExperience, Player::BalanceExpReward(wolf.rewardSkillExperience(), 10, wolf.level()));
    const size_t loot = wolf.inventory.Count();
    EXPECT_GE(loot, 1u);
    EXPECT_EQ(hero.quests[0].progress, 1);

    hero.DealDamageAt(wolf, "", 100000, 0, 0, 1, 0.0f, 0.0f);
    EXPECT_EQ(hero.level(), level);
    EXPECT_EQ(hero.experience(), experience);
    EXPECT_EQ(hero.skillExperience(), skillExperience);
    EXPECT_EQ(wolf.inventory.Count(), loot);
    EXPECT_EQ(hero.quests[0].progress, 1);
}

}  // namespace
