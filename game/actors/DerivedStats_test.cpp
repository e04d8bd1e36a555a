/*
 * Checks the stats an entity computes from its base values, learned passives and active buffs. The
 * plain tests fix the defaults and the truncation to whole numbers, while the content tests load
 * real skills and compare the getters before and after they apply. Strong overrides two getters to
 * show that the base class reads them through virtual calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/SteppedScene.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/content/PassiveSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestEntity.h"

namespace {

TEST(DerivedStats, ConstructorDefaultsWithoutSkillsOrBuffs) {
    engine::testing::SteppedScene world;
    TestEntity& e = TestEntity::Create(world.scene);
    struct Case {
        const char* name;
        float value, expected;
    };
    // All values are widened to float so that one table can hold whole and fractional stats; the
    // numbers are small enough to stay exact.
    for (const Case& c :
         {Case{"healthMax", float(e.healthMax()), 100}, Case{"manaMax", float(e.manaMax()), 100},
          Case{"healthRecoveryRate", float(e.healthRecoveryRate()), 1},
          Case{"manaRecoveryRate", float(e.manaRecoveryRate()), 1}, Case{"physicalAtk", float(e.physicalAtk()), 1},
          Case{"magicalAtk", float(e.magicalAtk()), 1}, Case{"physicalDefense", float(e.physicalDefense()), 1},
          Case{"magicalDefense", float(e.magicalDefense()), 1}, Case{"speed", e.speed(), 3},
          Case{"criticalChance", e.criticalChance(), 0}, Case{"blockChance", e.blockChance(), 0},
          Case{"castSpeed", e.castSpeed(), 1}, Case{"addCastRange", e.addCastRange(), 1},
          Case{"elementalAtk", e.elementalAtk(), 1}, Case{"addFixedDamage", float(e.addFixedDamage()), 0},
          Case{"coolDownReset", e.coolDownReset(), 0}}) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
}

// An entity whose attack multiplier and maximum health are its own.
struct Strong : TestEntity {
    float multiplier = 0.0f;
    int32_t ownMax = 0;
    float addPhysicalDamage() const override { return multiplier; }
    // Zero means no maximum of its own, so a test that sets only the multiplier still gets the
    // inherited value.
    int32_t healthMax() const override { return ownMax > 0 ? ownMax : TestEntity::healthMax(); }
};

TEST(DerivedStats, TruncationTowardZeroInSinglePrecision) {
    engine::testing::SteppedScene world;
    Strong& e = TestEntity::CreateIn<Strong>(world.scene, "Strong");
    // 33 raised by 0.15 of itself is 37.95, and the expected 37 shows that the fraction is
    // dropped, not rounded.
    e._pysicalDamage = {33, 0};
    e.multiplier = 0.15f;
    EXPECT_EQ(e.physicalAtk(), 37);  // 37.95
    struct Case {
        float rate;
        int32_t expected;
    };
    // The negative rates tell truncation from rounding down: -0.7 must give 0, not -1, and -1.9
    // must give -1, not -2.
    for (const Case& c : {Case{0.7f, 0}, Case{-0.7f, 0}, Case{1.9f, 1}, Case{-1.9f, -1}}) {
        e._healthRecoveryRate = {c.rate, 0};
        EXPECT_EQ(e.healthRecoveryRate(), c.expected) << c.rate;
    }
}

class DerivedStatsContent : public ActorContentTest {};

TEST_F(DerivedStatsContent, PassivesCountFromLevelOneAndUnknownUnlearnedOnesCostNothing) {
    engine::testing::SteppedScene world;
    TestEntity& e = TestEntity::Create(world.scene);
    // This hash names no content. At level 0 the getter must pass over it without failing; the
    // same entry is raised to level 1 at the end.
    Skill unknown;
    unknown.hash = 123456;
    unknown.level = 0;
    e.skills.Add(unknown);
    EXPECT_NO_THROW(EXPECT_EQ(e.healthMax(), 100));

    const auto* toughness = ContentLoader::LoadPath<PassiveSkill>("Skills/Passive/Toughness");
    ASSERT_NE(toughness, nullptr);
    Skill learned(*toughness);
    learned.level = 0;
    e.skills.Add(learned);
    EXPECT_EQ(e.healthMax(), 100);
    learned.level = 3;
    // The list holds its own copy, so the changed skill is written back. Index 1 is the second
    // skill added, after the unknown one at 0.
    e.skills.Set(1, learned);
    // The default 100 plus 70 from the passive at level 3.
    EXPECT_EQ(e.healthMax(), 170);
    EXPECT_FLOAT_EQ(e.criticalChance(), 0.155f);
    EXPECT_EQ(e.physicalAtk(), 1 + 4);

    // A learned passive whose definition is gone fails its getter.
    unknown.level = 1;
    e.skills.Set(0, unknown);
    EXPECT_THROW(e.healthMax(), KeyNotFoundError);
}

TEST_F(DerivedStatsContent, RecoveryReadsTheMaximumThroughItsSlotAndBuffsAdd) {
    engine::testing::SteppedScene world;
    Strong& e = TestEntity::CreateIn<Strong>(world.scene, "Strong");
    // With the inherited maximum of 100 the recovery would be trunc(1 - 2) = -1, so the -9 below
    // proves the override is used.
    e.ownMax = 500;
    const auto* weakness = ContentLoader::LoadPath<BuffSkill>("Skills/Buffs/Weakness");
    ASSERT_NE(weakness, nullptr);
    e.buffs.Add(Buff(*weakness, 1, 0.0f, 0, 0, 0));
    // trunc((1 + 0 x 500) + (-0.02 x 500)) = -9
    EXPECT_EQ(e.healthRecoveryRate(), -9);
    EXPECT_EQ(e.physicalAtk(), 1 + 4);
}

}  // namespace
