/*
 * Checks a cast from its start to its finish and the ticking of buffs, on entities spawned into a
 * scripted combat world whose clock stands at 100. Each test learns a skill from the test content,
 * calls the entity's start, finish or buff step directly, and then reads the skill list, the
 * journal of sent calls or the recorded applications. A finish that passes its check draws first
 * for the cooldown reset and then for the double cast, so the random scripts must queue their
 * numbers in that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/content/EquipmentItem.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestSkills.h"

namespace {

// Fixture that adds skill lookup and learning to the combat world. The casts work on the entity's
// own skill list, so tests read results there and use the learned copy only as the argument.
class Casting : public CombatWorld {
public:
    // Throws on a missing definition, so that a wrong name stops the test with that name instead
    // of a null dereference.
    static const ScriptableSkill& Definition(const std::string& name) {
        const auto* found = ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/" + name);
        if (!found) throw std::logic_error("no test skill " + name);
        return *found;
    }
    // The loaded definition is shared by every cast of that skill and keeps its journal between
    // cases, so the journal is emptied here. Call it before the cast whose applications are
    // counted; the cast fails with bad_cast if the skill is not a recording one.
    static const TestDamageSkill& Recording(const std::string& name) {
        const auto& skill = dynamic_cast<const TestDamageSkill&>(Definition(name));
        skill.applications.clear();
        return skill;
    }
    static const BuffSkill& BuffDefinition(const std::string& name) {
        return dynamic_cast<const BuffSkill&>(Definition("Buffs/" + name));
    }

    // The caster's first skill, learned at level 1 and current.
    template <class T>
    Skill& Learn(T& caster, const std::string& name, std::function<void(Skill&)> set = {}) {
        Skill skill(Definition(name));
        skill.level = 1;
        // The adjustments go in before the skill is added, so the list entry and the learned copy
        // both carry them.
        if (set) set(skill);
        caster.skills.Add(skill);
        // Points at the entry just added, which is index 0 for a caster that had no skills.
        caster.SetCurrentSkill(static_cast<int32_t>(caster.skills.Count() - 1));
        learned = caster.skills[caster.skills.Count() - 1];
        return learned;
    }

    // Copy of the skill learned last. Learn returns a reference to this one member, so a second
    // call changes what an earlier reference shows.
    Skill learned;
};

// Strike casts for 2 s and its attack ends 0.5 s after the cast; the cast speed value multiplies
// the cast time only.
TEST_F(Casting, StartSetsTheTimesInSinglePrecisionAndTellsEveryObserver) {
    TestEntity& caster = Spawn("Caster", {0, 0});
    caster.castSpeedValue = 0.8f;
    // Set beforehand to show that starting a cast clears a cancel request left from earlier.
    caster.SetCancelSkill(true);
    Learn(caster, "Strike");
    caster.StartCastSkill(learned);
    const Skill& cast = caster.skills[0];
    // The product is taken in float and then widened: 2.0f * 0.8f is about 1.600000024. The exact
    // comparisons below would fail if the cast time were computed in double.
    double castTime = static_cast<double>(2.0f * 0.8f);
    EXPECT_DOUBLE_EQ(cast.castTimeEnd, 100.0 + castTime);
    EXPECT_DOUBLE_EQ(cast.attackTimeEnd, 100.0 + castTime + 0.5);
    EXPECT_NEAR(cast.castTimeEnd, 101.6, 1e-6);
    EXPECT_NEAR(cast.attackTimeEnd, 102.1, 1e-6);
    EXPECT_TRUE(cast.dbChange);
    EXPECT_FALSE(caster.cancelSkill());
    // Exactly two calls go out, the cast start before the animation.
    ASSERT_EQ(caster.sent.size(), 2u);
    EXPECT_EQ(caster.sent[0], (std::pair<std::string, std::string>{"RpcSkillCastStarted", "- 0"}));
    EXPECT_EQ(caster.sent[1],
              (std::pair<std::string, std::string>{"RpcCastingSkillAnimation", "Caster Strike 1 (0,0)"}));
}

// Each strength point costs 2 % of the current health: 5 points at 300 take 30. Each wisdom point
// costs 2 % of the current mana, but the skill's own cost of 10 is the minimum: 2 points take 4 %
// of 100, which is 4, so 10 is paid, while 4 % of 1000 is 40 and wins.
TEST_F(Casting, TheStrengthCostNeverKillsAndTheWisdomCostTakesAtLeastTheManaCost) {
    struct Case {
        const char* name;
        int dpsStr, dpsWis, health, mana;
        int healthLeft, manaLeft;
    };
    for (const Case& c :
         {Case{"2 % per point", 5, 0, 300, 100, 270, 90}, Case{"a small cost", 5, 0, 10, 100, 9, 90},
          Case{"never below 1", 5, 0, 1, 100, 1, 90}, Case{"the mana cost wins", 0, 2, 300, 100, 300, 90},
          Case{"the share wins", 0, 2, 300, 1000, 300, 960}, Case{"all the mana", 0, 2, 300, 10, 300, 0}}) {
        SCOPED_TRACE(c.name);
        engine::testing::ScriptedRandomScope random;
        // Two high numbers, so that neither the cooldown reset nor the double cast happens and the
        // cost is taken once.
        random->QueueRangeInt(99).QueueRangeInt(99);
        TestEntity& caster = Spawn("Caster", {0, 0}, 1000);
        caster._health = c.health;
        caster._mana = c.mana;
        Learn(caster, "Strike", [&](Skill& s) {
            s.DPS_Str = c.dpsStr;
            s.DPS_Wis = c.dpsWis;
        });
        caster.FinishCastSkill(learned);
        EXPECT_EQ(caster.health(), c.healthLeft);
        EXPECT_EQ(caster.mana(), c.manaLeft);
    }
}

// Strike cools down for 3 s, and a bonus of 50 halves that to 1.5 s. Whatever shortens it, a
// bonus, a reset or a short skill such as the 0.4 s Flicker, 1 s remains. The reset chance is
// compared as a percentage: at 0.5 a draw of 49 resets and 50 does not.
TEST_F(Casting, TheCooldownIsAtLeastOneSecondAndResetsSpareSkillsThatGrantReset) {
    struct Case {
        const char* name;
        const char* skill;
        int coolDownBonus;
        float reset;
        int draw;
        double cooldown;
    };
    for (const Case& c :
         {Case{"normal", "Strike", 0, 0.0f, 0, 3.0}, Case{"bonus 50", "Strike", 50, 0.0f, 0, 1.5},
          Case{"0.4 s floored", "Flicker", 0, 0.0f, 0, 1.0}, Case{"bonus 100 floored", "Strike", 100, 0.0f, 0, 1.0},
          Case{"reset below the chance", "Strike", 0, 0.5f, 49, 1.0},
          Case{"no reset at the chance", "Strike", 0, 0.5f, 50, 3.0}, Case{"always reset", "Strike", 0, 1.0f, 99, 1.0},
          Case{"a skill granting reset", "Buffs/Focus", 0, 1.0f, 0, 3.0}}) {
        SCOPED_TRACE(c.name);
        engine::testing::ScriptedRandomScope random;
        // The first number decides the reset, the second keeps the double cast from happening.
        random->QueueRangeInt(c.draw).QueueRangeInt(99);
        TestEntity& caster = Spawn("Caster", {0, 0});
        caster.coolDownBonusValue = c.coolDownBonus;
        caster.coolDownResetValue = c.reset;
        Learn(caster, c.skill);
        caster.FinishCastSkill(learned);
        EXPECT_NEAR(caster.skills[0].cooldownEnd, 100.0 + c.cooldown, 1e-6);
        // The reset number is drawn even when the chance is 0 or the skill grants reset itself.
        // Skipping the draw in those cases would shift every later number of the script.
        EXPECT_TRUE(random->AllConsumed());
    }
}

TEST_F(Casting, ADoubleCastAppliesTwiceForOneCostAndOneCooldown) {
    engine::testing::ScriptedRandomScope random;
    // 99 gives no cooldown reset; 24 is just below the 25 of a 0.25 chance, so the cast doubles.
    random->QueueRangeInt(99).QueueRangeInt(24);
    const TestDamageSkill& strike = Recording("Strike");
    TestEntity& caster = Spawn("Caster", {0, 0});
    caster.doubleCastingValue = 0.25f;
    Learn(caster, "Strike");
    caster.FinishCastSkill(learned);
    // Only the application is repeated: mana falls by a single 10, observers hear of one finish,
    // and the cooldown is the plain 3 s.
    EXPECT_EQ(strike.applications.size(), 2u);
    EXPECT_EQ(caster.mana(), 990);
    EXPECT_EQ(caster.SentOf("RpcSkillCastFinished").size(), 1u);
    EXPECT_NEAR(caster.skills[0].cooldownEnd, 103.0, 1e-6);
}

TEST_F(Casting, ThePlayersEquipmentProcsDrawAfterTheCooldownAndTheDoubleCastInSlotOrder) {
    engine::testing::ScriptedRandomScope random;
    // cooldown, double cast, then per slot: attack skill, slot skill.
    random->QueueRangeInt(99).QueueRangeInt(99).QueueRangeInt(29).QueueRangeInt(50).QueueRangeInt(30).QueueRangeInt(49);
    const TestDamageSkill& proc = Recording("Proc");
    const TestDamageSkill& slotProc = Recording("SlotProc");
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    hero._level = 1;
    const auto* ring = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Ring");
    ASSERT_NE(ring, nullptr);
    for (int i = 0; i < 2; ++i) {
        // The slot brings its own skill with a chance of 50, in addition to the attack skill that
        // the ring's definition has.
        ItemSlot slot(Item(*ring), std::string("SlotProc"), 50, 0, 0.0f, 1, 0, false, false);
        hero.equipment.Add(slot);
    }
    hero.equipment.Add(ItemSlot());  // empty: no draw
    Learn(hero, "Strike");
    hero.FinishCastSkill(learned);
    // Two draws for the cast and two for each of the two rings.
    EXPECT_EQ(random->Calls().size(), 6u);
    EXPECT_TRUE(random->AllConsumed());
    // 29 < 30 fires the first ring's attack skill, 30 does not fire the second's;
    // 50 is not below 50, 49 is.
    ASSERT_EQ(proc.applications.size(), 1u);
    EXPECT_EQ(proc.applications[0].skillLevel, 1);
    EXPECT_EQ(proc.applications[0].points, 0);
    EXPECT_EQ(slotProc.applications.size(), 1u);
}

// From 0 toward a target at 5 the dash stops at 4. At a distance of 0.5 there is no room for a
// landing point one unit short, so no warp is sent, though the skill still finishes and makes both
// its draws.
TEST_F(Casting, ADashLandsOneShortOfItsTargetAndNotWithinOneUnit) {
    struct Case {
        float targetX;
        std::vector<std::string> warps;
    };
    for (const Case& c : {Case{0.5f, {}}, Case{5.0f, {"Caster (4,0)"}}}) {
        SCOPED_TRACE(c.targetX);
        engine::testing::ScriptedRandomScope random;
        random->QueueRangeInt(99).QueueRangeInt(99);
        TestEntity& caster = Spawn("Caster", {0, 0});
        TestPlayer& target = Spawn<TestPlayer>("Target", {c.targetX, 0});
        caster.SetTarget(&target);
        Learn(caster, "Dash");
        caster.FinishCastSkill(learned);
        EXPECT_EQ(caster.SentOf("RpcSkillWarp"), c.warps);
    }
}

// Covers both ends of a warp: the server moving a real navigation agent, and an observer applying
// the call it receives.
TEST_F(Casting, TheWarpsMoveTheAgentOnTheServerAndTheNamedEntityOnAReceiver) {
    engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout());
    // Built by hand because this walker needs a navigation agent beside its entity.
    engine::GameObject& object = world.scene.CreateObject("Walker");
    object.GetTransform().SetPosition({1, 5, 0});
    object.AddComponent<engine::net::NetworkIdentity>();
    object.AddComponent<NavMeshAgent2D>();
    TestEntity& walker = object.AddComponent<TestEntity>();
    server.Spawn(object);
    TestEntity& target = Spawn("Target", {6, 5});
    walker.SetTarget(&target);
    engine::testing::ScriptedRandomScope random;
    random->QueueRangeInt(99).QueueRangeInt(99);
    Learn(walker, "Dash");
    walker.FinishCastSkill(learned);
    // The target stands at x = 6, so the dash ends one unit short at 5.
    EXPECT_EQ(walker.GetTransform().Position().XY(), (engine::Vector2{5, 5}));
    // What an observer does with the call: the entity it names goes there.
    target.OnRpcSkillWarp(&walker.Identity(), {3, 3});
    EXPECT_EQ(walker.GetTransform().Position().XY(), (engine::Vector2{3, 3}));
    // A call that names no entity must simply be survived.
    target.OnRpcSkillWarp(nullptr, {4, 4});
}

// With the target dead, Leap passes its finish check and Smite does not. The dropped cast also
// shows as a current skill of -1.
TEST_F(Casting, ATargetThatDiedDuringTheCastIsNotDashedToButJumpedOverWhenTheSkillAllowsIt) {
    for (const char* name : {"Leap", "Smite"}) {
        SCOPED_TRACE(name);
        engine::testing::ScriptedRandomScope random;
        bool applies = std::string(name) == "Leap";
        // Only a cast that goes through reaches the draws, so Smite gets an empty script.
        if (applies) random->QueueRangeInt(99).QueueRangeInt(99);
        TestEntity& caster = Spawn("Caster", {0, 0});
        TestPlayer& target = Spawn<TestPlayer>("Target", {5, 0});
        target._health = 0;
        caster.SetTarget(&target);
        Learn(caster, name);
        caster.FinishCastSkill(learned);
        // The jump lands 2 beyond the target, away from the caster.
        EXPECT_EQ(caster.SentOf("RpcSkillWarp"),
                  applies ? std::vector<std::string>{"Caster (7,0)"} : std::vector<std::string>{});
        EXPECT_EQ(caster.currentSkill(), applies ? 0 : -1);
    }
}

TEST_F(Casting, AFailingFinishCheckDropsTheCastWithoutCostOrCooldown) {
    engine::testing::ScriptedRandomScope random;  // no roll either
    TestEntity& caster = Spawn("Caster", {0, 0});
    // The caster has no target here, which is enough for Smite to fail its check.
    Learn(caster, "Smite");
    caster.FinishCastSkill(learned);
    EXPECT_EQ(caster.currentSkill(), -1);
    EXPECT_EQ(caster.mana(), 1000);
    // The cooldown end still equals that of the copy taken when the skill was learned.
    EXPECT_EQ(caster.skills[0].cooldownEnd, learned.cooldownEnd);
    EXPECT_TRUE(caster.SentOf("RpcSkillCastFinished").empty());
}

TEST_F(Casting, TheCastStartedReceiverPlaysTheAttackAndIgnoresIndicesOutsideTheList) {
    TestEntity& caster = Spawn("Caster", {0, 0});
    Learn(caster, "Strike");
    // Cleared so that the index checked below can only come from the received call.
    caster._currentSkill = -1;
    caster.OnRpcSkillCastStarted(0);
    EXPECT_TRUE(caster.playAttackAniamtion);
    EXPECT_EQ(caster.currentSkill(), 0);
    // The list holds one skill, so index 7 names none. The index is still stored as the current
    // one; the call must only get by without the missing entry.
    caster.OnRpcSkillCastStarted(7);
    EXPECT_EQ(caster.currentSkill(), 7);
}

TEST_F(Casting, RefreshingABuffMovesItLastAndIsNotNew) {
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    for (const char* name : {"Ward", "Haste", "Shield"})
        EXPECT_TRUE(wolf.AddOrRefreshBuff(Buff(BuffDefinition(name), 1, 0.0f, 0, 0, 0)));
    // The old entry is taken out and the new one appended, so Ward goes from index 0 to 2 and the
    // others move up. Code that holds a buff index across a refresh would then point at another
    // buff.
    EXPECT_FALSE(wolf.AddOrRefreshBuff(Buff(BuffDefinition("Ward"), 2, 0.0f, 0, 0, 0)));
    ASSERT_EQ(wolf.buffs.Count(), 3u);
    EXPECT_EQ(wolf.buffs[0].name(), "Haste");
    EXPECT_EQ(wolf.buffs[1].name(), "Shield");
    EXPECT_EQ(wolf.buffs[2].name(), "Ward");
    EXPECT_EQ(wolf.buffs[2].level, 2);
    EXPECT_EQ(wolf.GetBuffIndexByName("Shield"), 1);
    EXPECT_EQ(wolf.GetBuffIndexByName("Nothing"), -1);
    EXPECT_TRUE(wolf.VOK_checkHasBuff(&BuffDefinition("Haste")));
    EXPECT_FALSE(wolf.VOK_checkHasBuff(&BuffDefinition("Spirit0")));
    wolf.VOK_CleanupStatusAll();
    EXPECT_EQ(wolf.buffs.Count(), 0u);
}

// The pulse comes on every 11th tick for Spirit1, on the 32nd for Spirit3 and on each tick for
// Spirit0. 33 ticks show three pulses of Spirit1 and the first of Spirit3. Dead, stunned and
// trading entities get none.
TEST_F(Casting, PeriodicBuffSkillsCountTicksAndApplyOnlyWhileTheEntityCanAct) {
    struct Case {
        const char* buff;
        const char* state;
        std::vector<int> appliedOnTicks;
    };
    for (const Case& c :
         {Case{"Spirit1", "IDLE", {11, 22, 33}}, Case{"Spirit3", "CASTING", {32}},
          Case{"Spirit0", "MOVING", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                     18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}},
          Case{"Spirit1", "DEAD", {}}, Case{"Spirit1", "STUNNED", {}}, Case{"Spirit1", "TRADING", {}}}) {
        SCOPED_TRACE(std::string(c.buff) + " " + c.state);
        // Fetched again for each case, which empties the journal left by the previous one.
        const TestDamageSkill& pulse = Recording("Pulse");
        TestEntity& wolf = Spawn("Wolf", {0, 0});
        wolf.stateChange(c.state);
        wolf.AddOrRefreshBuff(Buff(BuffDefinition(c.buff), 1, 0.0f, 4, 5, 6));
        std::vector<int> applied;
        for (int tick = 1; tick <= 33; ++tick) {
            size_t before = pulse.applications.size();
            wolf.CleanupBuffs();
            // Notes the tick once however many applications it made.
            if (pulse.applications.size() > before) applied.push_back(tick);
        }
        EXPECT_EQ(applied, c.appliedOnTicks);
        if (!applied.empty()) {
            EXPECT_EQ(pulse.applications[0].skillLevel, 1);
        }
        // The buff keeps counting either way.
        EXPECT_EQ(wolf.buffs.Count(), 1u);
    }
}

TEST_F(Casting, APeriodicSkillThatRefreshesAnotherBuffKeepsBothBuffs) {
    // Echo's periodic skill refreshes Ward, which moves Ward behind Echo; the
    // tick's own record must not land on Ward's new place.
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    wolf.AddOrRefreshBuff(Buff(BuffDefinition("Ward"), 1, 0.0f, 0, 0, 0));
    wolf.AddOrRefreshBuff(Buff(BuffDefinition("Echo"), 1, 0.0f, 0, 0, 0));
    wolf.CleanupBuffs();
    ASSERT_EQ(wolf.buffs.Count(), 2u);
    // The list starts as Ward, Echo and the refresh turns it into Echo, Ward. Writing Echo's
    // record back to its old index 1 would overwrite Ward and leave Echo twice.
    EXPECT_EQ(wolf.buffs[0].name(), "Echo");
    EXPECT_EQ(wolf.buffs[1].name(), "Ward");
}

// The two ending buffs are neighbours because removing the first moves the second into its index,
// where a loop that steps on regardless would pass over it.
TEST_F(Casting, TwoAdjacentBuffsExpiringOnOneTickAreBothRemoved) {
    TestEntity& wolf = Spawn("Wolf", {0, 0});
    for (const char* name : {"Ward", "Haste", "Shield"})
        wolf.AddOrRefreshBuff(Buff(BuffDefinition(name), 1, 0.0f, 0, 0, 0));
    for (size_t i : {0u, 1u}) {
        // The entry is copied, changed and put back through Set, which is how a synchronised list
        // takes a change.
        Buff ending = wolf.buffs[i];
        ending.buffTimeEnd = 100.5;
        wolf.buffs.Set(i, ending);
    }
    wolf.CleanupBuffs();
    EXPECT_EQ(wolf.buffs.Count(), 3u);
    // A buff ends when the clock reaches its end time, not only after it: all three survive at 100
    // and two are gone at exactly 100.5.
    time.now = 100.5;
    wolf.CleanupBuffs();
    ASSERT_EQ(wolf.buffs.Count(), 1u);
    EXPECT_EQ(wolf.buffs[0].name(), "Shield");
}

TEST_F(Casting, ABuffWithoutItsDefinitionFailsItsLookupAndTheFrameGoesOnForOthers) {
    TestEntity& broken = Spawn("Broken", {0, 0});
    TestEntity& other = Spawn("Other", {1, 0});
    Buff orphan;
    // A hash that belongs to no loaded skill, so the lookup during the buff step throws.
    orphan.hash = 12345;
    broken.buffs.Add(orphan);
    EXPECT_THROW(broken.CleanupBuffs(), KeyNotFoundError);
    // Only hidden entities get the server step without observers.
    broken.Identity().forceHidden = true;
    other.Identity().forceHidden = true;
    engine::LogCapture log;
    // The same failure now happens inside a frame, where it is logged under the object's name
    // instead of leaving Step, and the other entity still gets its buff step.
    world.Step();
    EXPECT_EQ(other.cleanupBuffsCalls, 1);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Exception,
                                     "Tick in 'Broken': There is no ScriptableSkill with hash=12345"));
}

}  // namespace
