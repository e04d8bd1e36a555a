/*
 * Checks damage, healing, recovery, revival and death on entities in a test world. Most tests make
 * one call on an attacker or healer and compare the victim's health, its aggro hook and the
 * notices journalled by the test players. Damage makes its critical draws from a scripted random
 * source, physical before magical, so a test that deals damage must queue two values, or none
 * where the hit is expected to end before the draws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/ScriptedRandom.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/RecordingDamageEffectController.h"

namespace {

using Combat = CombatWorld;

// Damage numbers as the journal writes them: victim, skill, the two parts,
// their types (DamageType numbers), the fixed part and the hit count.
std::string Numbers(const std::string& victim, int physical, int magical, DamageType pt, DamageType mt, int fixed) {
    // The skill name Fire and the hit count 2 are fixed in the text, so a hit compared with it
    // must be dealt with exactly those.
    return victim + " Fire " + std::to_string(physical) + " " + std::to_string(magical) + " " +
           std::to_string(static_cast<int>(pt)) + " " + std::to_string(static_cast<int>(mt)) + " " +
           std::to_string(fixed) + " 2";
}

// Runs one hit per row and compares the health lost, the notice to the attacker and the number of
// draws.
TEST_F(Combat, DamageIsReducedByDefenceRoundedToEvenAndRolledPhysicalFirst) {
    constexpr DamageType N = DamageType::Normal;
    struct Case {
        const char* name;
        int physicalAtk, magicalAtk, fixed, defence;
        float critical, physicalDraw, magicalDraw;
        int physical, magical;
        DamageType physicalType, magicalType;
    };
    // Defence 200 halves a hit, and from 800 on a fifth always gets through. Negative defence
    // raises damage and stops at -199, where 100 becomes 20000. Halves go to the even number: 7.5
    // becomes 8 and 12.5 becomes 12. A plain 200 / (200 + defence) is not enough, since -50 would
    // give 133 and the row expects 134. With a sure critical on a base of 50, a draw of 0.01
    // triples to 150, 0.05 doubles to 100 and 0.5 gives 75.
    const Case cases[] = {
        {"defence 0", 100, 0, 0, 0, 0.0f, 0.5f, 0.5f, 100, 0, N, N},
        {"defence 3", 100, 0, 0, 3, 0.0f, 0.5f, 0.5f, 99, 0, N, N},
        {"defence 50", 100, 0, 0, 50, 0.0f, 0.5f, 0.5f, 80, 0, N, N},
        {"defence 100", 100, 0, 0, 100, 0.0f, 0.5f, 0.5f, 67, 0, N, N},
        {"defence 200", 100, 0, 0, 200, 0.0f, 0.5f, 0.5f, 50, 0, N, N},
        {"defence 800", 100, 0, 0, 800, 0.0f, 0.5f, 0.5f, 20, 0, N, N},
        {"defence 5000", 100, 0, 0, 5000, 0.0f, 0.5f, 0.5f, 20, 0, N, N},
        {"defence -50", 100, 0, 0, -50, 0.0f, 0.5f, 0.5f, 134, 0, N, N},
        {"defence -100", 100, 0, 0, -100, 0.0f, 0.5f, 0.5f, 200, 0, N, N},
        {"defence -200 counts as -199", 100, 0, 0, -200, 0.0f, 0.5f, 0.5f, 20000, 0, N, N},
        {"defence -500 counts as -199", 100, 0, 0, -500, 0.0f, 0.5f, 0.5f, 20000, 0, N, N},
        {"15 at 200 ties up to 8", 15, 0, 0, 200, 0.0f, 0.5f, 0.5f, 8, 0, N, N},
        {"25 at 200 ties down to 12", 25, 0, 0, 200, 0.0f, 0.5f, 0.5f, 12, 0, N, N},
        {"1 at 200 ties down to 0", 1, 0, 0, 200, 0.0f, 0.5f, 0.5f, 0, 0, N, N},
        {"tripled", 100, 0, 0, 200, 1.0f, 0.01f, 0.9f, 150, 0, DamageType::CritX4, DamageType::Crit},
        {"doubled", 100, 0, 0, 200, 1.0f, 0.05f, 0.9f, 100, 0, DamageType::CritX2, DamageType::Crit},
        {"half again", 100, 0, 0, 200, 1.0f, 0.5f, 0.9f, 75, 0, DamageType::Crit, DamageType::Crit},
        {"physical draw first", 100, 100, 0, 200, 1.0f, 0.5f, 0.01f, 75, 150, DamageType::Crit, DamageType::CritX4},
        {"fixed damage alone", 0, 0, 30, 0, 0.0f, 0.5f, 0.5f, 0, 0, N, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::ScriptedRandomScope random;
        // Both values are needed in each row, as the magical part draws and gets its type even
        // when its attack is 0.
        random->QueueValue(c.physicalDraw).QueueValue(c.magicalDraw);
        TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
        // Without damage of his own, the hero's hit consists of the arguments alone.
        hero._pysicalDamage = {0, 0};
        hero._criticalChance = {c.critical, 0.0f};
        // Enough health to outlive the 20000 of the lowest defence, so the loss can be read in
        // full.
        TestEntity& wolf = Spawn("Wolf", {1, 0}, 1000000);
        wolf._pysicalDefense = {c.defence, 0};
        wolf._magicalDefense = {c.defence, 0};
        hero.DealDamageAt(wolf, "Fire", c.physicalAtk, c.magicalAtk, c.fixed, 2, 0.5f, 1.0f);
        // The fixed part comes off in addition to the two reduced parts.
        EXPECT_EQ(wolf.health(), 1000000 - c.fixed - c.physical - c.magical);
        EXPECT_EQ(
            hero.SentOf("TargetOnDamageReceived"),
            std::vector<std::string>{Numbers("Wolf", c.physical, c.magical, c.physicalType, c.magicalType, c.fixed)});
        EXPECT_EQ(wolf.aggroFrom, std::vector<Entity*>{&hero});
        EXPECT_TRUE(random->AllConsumed());
        // The stun arguments are taken and change nothing.
        EXPECT_EQ(wolf.stunTimeEnd, 0.0);
    }
}

// The hit still reaches the aggro hook and the attacker's notice; only the health loss and the
// critical draws are left out. The notice carries the fixed 30 although none of it was taken.
TEST_F(Combat, AnInvincibleVictimLosesNothingDrawsNothingAndStillShowsTheFixedPart) {
    engine::testing::ScriptedRandomScope random;  // fails on any draw
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    TestEntity& wolf = Spawn("Wolf", {1, 0});
    wolf.invincible = true;
    hero.DealDamageAt(wolf, "Fire", 500, 500, 30, 2, 0, 0);
    EXPECT_EQ(wolf.health(), 1000);
    EXPECT_EQ(wolf.aggroFrom, std::vector<Entity*>{&hero});
    EXPECT_EQ(hero.SentOf("TargetOnDamageReceived"),
              std::vector<std::string>{Numbers("Wolf", 0, 0, DamageType::Normal, DamageType::Normal, 30)});
}

// The hit ends before any effect: no draw, no aggro, no notice and no recorded attacker.
TEST_F(Combat, ADeadVictimIsIgnored) {
    engine::testing::ScriptedRandomScope random;
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    TestEntity& wolf = Spawn("Wolf", {1, 0});
    wolf._health = 0;
    hero.DealDamageAt(wolf, "Fire", 500, 0, 30, 1, 0, 0);
    EXPECT_TRUE(wolf.aggroFrom.empty());
    EXPECT_TRUE(hero.SentOf("TargetOnDamageReceived").empty());
    EXPECT_FALSE(wolf.lastAggressorName().has_value());
}

// One hit is shown to one player at most. An attacking player gets the numbers, and a victim
// player gets them only when the attacker is no player and the victim's effects are on.
TEST_F(Combat, TheNumbersGoToTheAttackingPlayerElseToAVictimPlayerWithEffectsOn) {
    struct Case {
        const char* name;
        bool attackerIsPlayer, victimIsPlayer, effectsOn;
        bool attackerShown, victimShown;
    };
    for (const Case& c : {Case{"player hits monster", true, false, true, true, false},
                          Case{"monster hits player, effects on", false, true, true, false, true},
                          Case{"monster hits player, effects off", false, true, false, false, false},
                          Case{"player hits player", true, true, true, true, false},
                          Case{"monster hits monster", false, false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        engine::testing::ScriptedRandomScope random;
        random->QueueValue(0.9f).QueueValue(0.9f);
        // Returns the common base so that a row can put a player or a monster on either side; the
        // effects flag goes to whichever of them are players.
        auto make = [&](bool player, const std::string& name, float x) -> Entity& {
            if (!player) return Spawn(name, {x, 0});
            TestPlayer& made = Spawn<TestPlayer>(name, {x, 0});
            made.EffectOnOff = c.effectsOn;
            return made;
        };
        Entity& attacker = make(c.attackerIsPlayer, "Attacker", 0);
        Entity& victim = make(c.victimIsPlayer, "Victim", 1);
        attacker.DealDamageAt(victim, "Fire", 10, 0, 0, 1, 0, 0);
        // The journal belongs to the two test types and not to their common base, so the entity is
        // cast back to the one it was made as.
        auto shown = [](Entity& e) {
            auto* player = dynamic_cast<TestPlayer*>(&e);
            auto* monster = dynamic_cast<TestEntity*>(&e);
            return (player ? player->SentOf("TargetOnDamageReceived") : monster->SentOf("TargetOnDamageReceived"))
                .size();
        };
        EXPECT_EQ(shown(attacker), c.attackerShown ? 1u : 0u);
        EXPECT_EQ(shown(victim), c.victimShown ? 1u : 0u);
        // Always about the victim.
        if (auto* player = dynamic_cast<TestPlayer*>(&victim); player && c.victimShown) {
            // Finding the text at position 0 means that the notice begins with the victim's name.
            EXPECT_EQ(player->SentOf("TargetOnDamageReceived")[0].rfind("Victim ", 0), 0u);
        }
    }
}

// The wolf's hook notes the attacker's name known at the moment it runs, so recording the attacker
// after the hook would leave an empty name in the first two rows.
TEST_F(Combat, AHitWithAttackRecordsTheAttackerBeforeTheAggroHook) {
    struct Case {
        const char* name;
        int physicalAtk, magicalAtk;
        bool recorded;
    };
    for (const Case& c :
         {Case{"physical", 5, 0, true}, Case{"magical", 0, 5, true}, Case{"fixed damage only", 0, 0, false}}) {
        SCOPED_TRACE(c.name);
        engine::testing::ScriptedRandomScope random;
        random->QueueValue(0.9f).QueueValue(0.9f);
        TestEntity& hunter = Spawn("Hunter", {0, 0});
        TestEntity& wolf = Spawn("Wolf", {1, 0});
        hunter.DealDamageAt(wolf, "", c.physicalAtk, c.magicalAtk, 10, 1, 0, 0);
        // The hook runs for a hit of fixed damage too; such a hit just leaves no attacker
        // recorded.
        ASSERT_EQ(wolf.aggroLastAggressorNames.size(), 1u);
        EXPECT_EQ(wolf.aggroLastAggressorNames[0], c.recorded ? "Hunter" : "");
        EXPECT_EQ(wolf.lastAggressor.Get(), c.recorded ? &hunter : nullptr);
    }
}

// At 90 of 100 health a heal of 50 adds only 10, yet the notices say 50.
TEST_F(Combat, HealsFillUpToTheMaximumShowTheAskedAmountAndSkipTheDead) {
    TestPlayer& healer = Spawn<TestPlayer>("Healer", {0, 0});
    TestPlayer& friendPlayer = Spawn<TestPlayer>("Friend", {1, 0}, 100);
    friendPlayer._health = 90;
    healer.AddHpMpAt(friendPlayer, "Mend", 50, 0, 1);
    EXPECT_EQ(friendPlayer.health(), 100);
    EXPECT_EQ(healer.SentOf("TargetOnAddHpMpReceived"), std::vector<std::string>{"Friend Mend 50 0 1"});
    // Another player healed hears of it too; a player healing itself only once.
    EXPECT_EQ(friendPlayer.SentOf("TargetOnAddHpMpReceived"), std::vector<std::string>{"Friend Mend 50 0 1"});
    healer.AddHpMpAt(healer, "", 5, 5, 1);
    // One notice for the friend's heal and one for the healer's own. Sending to healer and healed
    // alike would make it three.
    EXPECT_EQ(healer.SentOf("TargetOnAddHpMpReceived").size(), 2u);

    TestEntity& dead = Spawn("Dead", {2, 0});
    dead._health = 0;
    healer.AddHpMpAt(dead, "Mend", 50, 50, 1);
    // A heal must not bring back the dead, and the healer's count of notices stays at 2.
    EXPECT_EQ(dead.health(), 0);
    EXPECT_EQ(healer.SentOf("TargetOnAddHpMpReceived").size(), 2u);
}

// Health and mana have different lower limits: a drain leaves 1 health but can take the mana to 0.
TEST_F(Combat, PoisonNeverKillsAndManaRecoveryStopsAtZero) {
    TestEntity& wolf = Spawn("Wolf", {0, 0}, 100);
    wolf._health = 30;
    wolf._healthRecoveryRate = {-40.0f, 0.0f};
    // Switched off to show that poison works all the same: the health still falls from 30 to 1.
    wolf.healthRecovery = false;
    wolf._manaRecoveryRate = {-300.0f, 0.0f};
    wolf.Recover();
    EXPECT_EQ(wolf.health(), 1);
    EXPECT_EQ(wolf.mana(), 0);
    // A monster has no client to show the poison to.
    EXPECT_TRUE(wolf.sent.empty());
    // A disabled entity does not recover, so the positive rate set next leaves the mana at 0.
    wolf.SetEnabled(false);
    wolf._manaRecoveryRate = {5.0f, 0.0f};
    wolf.Recover();
    EXPECT_EQ(wolf.mana(), 0);
}

// Half of 101 is 50.5 and becomes 50, half of 103 is 51.5 and becomes 52. Half of 1 would round to
// 0, which is dead, so 1 is given instead.
TEST_F(Combat, ReviveRoundsHalvesToEvenButNeverRevivesDead) {
    struct Case {
        int maximum;
        float share;
        int health;
    };
    for (const Case& c : {Case{101, 0.5f, 50}, Case{103, 0.5f, 52}, Case{1, 0.5f, 1}, Case{200, 1.0f, 200}}) {
        SCOPED_TRACE(c.maximum);
        TestEntity& wolf = Spawn("Wolf", {0, 0}, c.maximum);
        wolf._health = 0;
        wolf.Revive(c.share);
        EXPECT_EQ(wolf.health(), c.health);
        EXPECT_TRUE(wolf.isPlayDeadAniamtion());
    }
}

TEST_F(Combat, DeathClearsBuffsTargetAndCurrentSkill) {
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    TestEntity& prey = Spawn("Prey", {1, 0});
    wolf.buffs.Add(Buff());
    wolf.SetTarget(&prey);
    // Any index other than -1 will do, since -1 is what stands for no current skill.
    wolf.SetCurrentSkill(2);
    wolf.OnDeath();
    EXPECT_EQ(wolf.buffs.Count(), 0u);
    EXPECT_EQ(wolf.target(), nullptr);
    EXPECT_EQ(wolf.currentSkill(), -1);
    EXPECT_EQ(wolf.deaths, 1);
}

// The rule turns down no target, a target of the attacker's own type and a dead one. The hero
// passes until his health is 0, which shows that the last refusal comes from his death and not
// from his type.
TEST_F(Combat, TheDefaultAttackRuleNeedsAnotherLivingKind) {
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    TestEntity& bear = Spawn("Bear", {1, 0});
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {2, 0});
    EXPECT_FALSE(wolf.CanAttack(nullptr));
    EXPECT_FALSE(wolf.CanAttack(&bear));
    EXPECT_TRUE(wolf.CanAttack(&hero));
    hero._health = 0;
    EXPECT_FALSE(wolf.CanAttack(&hero));
}

TEST_F(Combat, ANoticeNamingNoEntityIsIgnoredAndAKnownOneIsQueued) {
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    TestEntity& bear = Spawn("Bear", {1, 0});
    auto& numbers = bear.GetGameObject().AddComponent<RecordingDamageEffectController>();
    // The numbers appear at the entity that the notice names, so the recorder sits on the bear
    // while the wolf receives the calls.
    bear.damageEffectController = &numbers;
    wolf.OnTargetOnDamageReceived(nullptr, "Fire", 5, 5, DamageType::Normal, DamageType::Normal, 0, 1);
    wolf.OnTargetOnAddHpMpReceived(nullptr, "Mend", 5, 5, 1);
    EXPECT_EQ(numbers.hits, 0);
    wolf.OnTargetOnDamageReceived(&bear.Identity(), "Fire", 5, 5, DamageType::Normal, DamageType::Normal, 0, 0);
    wolf.OnTargetOnAddHpMpReceived(&bear.Identity(), "Mend", 5, 5, 1);
    // One entry for the damage and one for the heal; the damage counts although its hit count is
    // 0.
    EXPECT_EQ(numbers.hits, 2);
}

}  // namespace
