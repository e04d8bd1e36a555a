/*
 * Checks skill records against definitions from the test content, mainly Strike, an active skill
 * learned by default, and Toughness, a passive one. Time is driven by a scoped network clock that
 * the tests set by hand, so timers can be checked at exact moments without waiting. The
 * definitions record the calls they receive, which lets a test see the level and points a record
 * passed on. Expected numbers follow from Strike's authored values, so editing that asset means
 * editing them too.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/Extensions.h"
#include "game/content/PassiveSkill.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestPlayer.h"
#include "game/testing/content/TestSkills.h"

namespace {

using SkillRecord = ContentTest;

// The cast to the test type gives access to its recorded calls; it throws std::bad_cast if Strike
// is loaded as another type.
const TestDamageSkill& Strike() {
    return dynamic_cast<const TestDamageSkill&>(ScriptableSkill::Lookup(Extensions::GetStableHashCode("Strike")));
}

const ScriptableSkill& Toughness() { return ScriptableSkill::Lookup(Extensions::GetStableHashCode("Toughness")); }

}  // namespace

TEST_F(SkillRecord, ANewSkillIsReadyAtOnceAndLearnedWhenByDefault) {
    // Must exist before the records are built, because the constructor reads the clock. 500.25 is
    // exact in binary, so the end times can be compared without a tolerance.
    ScopedNetworkTime time(500.25);
    // The static_cast gives both pointers the same type, which the braced list needs in order to
    // be deduced.
    for (const ScriptableSkill* data : {&static_cast<const ScriptableSkill&>(Strike()), &Toughness()}) {
        Skill skill(*data);
        EXPECT_EQ(skill.hash, Extensions::GetStableHashCode(data->name));
        EXPECT_EQ(skill.level, data->learnDefault ? 1 : 0) << data->name;
        EXPECT_TRUE(skill.dbChange);
        EXPECT_EQ(skill.castTimeEnd, 500.25);
        EXPECT_EQ(skill.cooldownEnd, 500.25);
        EXPECT_EQ(skill.attackTimeEnd, 500.25);
        EXPECT_TRUE(skill.IsReady());
        EXPECT_FALSE(skill.IsCasting());
        EXPECT_EQ(skill.Tanker_Str + skill.DPS_Dex + skill.Healer_Wis, 0);
    }
    EXPECT_EQ(Skill(Strike()).level, 1);
    EXPECT_EQ(Skill(Toughness()).level, 0);
}

// Each row moves the clock and reads the same untouched record again, which shows that the
// remaining times are computed and not stored. At 101.0 the cast part is over, yet the skill still
// counts as casting for the last 0.5 seconds of the attack.
TEST_F(SkillRecord, RemainingTimesCountDownOnTheNetworkClockAndNeverGoNegative) {
    ScopedNetworkTime time(100.0);
    Skill skill(Strike());
    skill.castTimeEnd = 101.0;
    skill.attackTimeEnd = 101.5;
    skill.cooldownEnd = 100.25;
    EXPECT_FLOAT_EQ(skill.CooldownRemaining(), 0.25f);
    EXPECT_FALSE(skill.IsReady());
    EXPECT_TRUE(skill.IsCasting());
    struct Case {
        double now;
        float cast, total, cooldown;
    };
    for (const Case& c : {Case{100.0, 1.0f, 1.5f, 0.25f}, Case{100.25, 0.75f, 1.25f, 0.0f},
                          Case{101.0, 0.0f, 0.5f, 0.0f}, Case{250.0, 0.0f, 0.0f, 0.0f}}) {
        time.now = c.now;
        EXPECT_FLOAT_EQ(skill.CastTimeRemaining(), c.cast) << c.now;
        EXPECT_FLOAT_EQ(skill.AttackTimeCastRemaining(), c.cast) << c.now;
        EXPECT_FLOAT_EQ(skill.AttackCastTimeRemaining(), c.cast) << c.now;
        EXPECT_FLOAT_EQ(skill.AttackTimeTotalRemaining(), c.total) << c.now;
        EXPECT_FLOAT_EQ(skill.TotalTimeRemaining(), c.total) << c.now;
        EXPECT_FLOAT_EQ(skill.CooldownRemaining(), c.cooldown) << c.now;
        EXPECT_EQ(skill.IsCasting(), c.total > 0) << c.now;
        EXPECT_EQ(skill.IsReady(), c.cooldown == 0) << c.now;
    }
    // Past the end is exactly 0, not a negative number.
    EXPECT_EQ(skill.CooldownRemaining(), 0.0f);
}

TEST_F(SkillRecord, DerivedValuesAreTheDefinitionsAtTheRecordsLevel) {
    Skill skill(Strike());
    // Strike starts at 2 s cast, 10 s cooldown, range 5 and 20 mana, and changes by +0.5, -1, +1
    // and +5 per level. Level 3 is two steps on: 2 + 2 x 0.5 = 3 s, 10 - 2 = 8 s, 5 + 2 = 7 and 20
    // + 2 x 5 = 30.
    struct Case {
        int32_t level;
        float castTime, cooldown, castRange;
        int32_t manaCosts;
    };
    // Level 0 is the base minus one step.
    for (const Case& c : {Case{0, 1.5f, 11, 4, 15}, Case{1, 2, 10, 5, 20}, Case{3, 3, 8, 7, 30}}) {
        skill.level = c.level;
        EXPECT_FLOAT_EQ(skill.castTime(), c.castTime) << c.level;
        EXPECT_FLOAT_EQ(skill.cooldown(), c.cooldown) << c.level;
        EXPECT_FLOAT_EQ(skill.castRange(), c.castRange) << c.level;
        EXPECT_EQ(skill.manaCosts(), c.manaCosts) << c.level;
    }
    EXPECT_EQ(skill.name(), "Strike");
    EXPECT_FLOAT_EQ(skill.attackTime(), 0.5f);
    EXPECT_FLOAT_EQ(skill.totalCastTime(), 0.5f);
    EXPECT_EQ(skill.maxLevel(), 3);
    EXPECT_TRUE(skill.learnDefault());
}

TEST_F(SkillRecord, UpgradeRequirementsAndTheirTooltipLines) {
    Skill skill(Strike());
    // requiredLevel {10, 2}: a level-3 skill needs the value at level 4 and (10 + 3) x 4.
    skill.level = 2;
    // The next level is 3, two steps above the base: 10 + 2 x 2 = 14. The experience is (10 + 3) x
    // 3 = 39.
    EXPECT_EQ(skill.upgradeRequiredLevel(), 14);
    EXPECT_EQ(skill.upgradeRequiredSkillExperience(), 39);
    skill.level = 3;
    // The requirement is still computed at the maximum level, 10 + 3 x 2 = 16; only the tooltip
    // leaves it out.
    EXPECT_EQ(skill.upgradeRequiredLevel(), 16);
    EXPECT_EQ(skill.upgradeRequiredSkillExperience(), 52);

    struct Case {
        int32_t level;
        const char* text;
    };
    for (const Case& c : {
             // Unlearned: the level-1 values and no upgrade lines.
             Case{0, "Strike Lv.1  2s 20"},
             Case{2,
                  "Strike Lv.2  2.5s 25\n<i>강화:</i>\n<i>  <color=#A566FF>필요레벨: 14</color></i>\n"
                  "<i>  <color=#FAED7D>필요 스킬경험치: 39</color></i>\n"},
             // At the maximum level nothing more to learn.
             Case{3, "Strike Lv.3  3s 30"},
         }) {
        skill.level = c.level;
        EXPECT_EQ(skill.ToolTip(false), c.text) << c.level;
    }
}

TEST_F(SkillRecord, ChecksUseThePlainLevelWhileApplyAddsTheBonus) {
    // Time 10 is also the new record's cooldown end, so the skill starts out ready.
    ScopedNetworkTime time(10.0);
    engine::testing::SteppedScene world;
    TestPlayer& caster = TestPlayer::Create(world.scene);
    caster.skillLevelBonus = 1;
    // Costs 25 mana at level 2 and 30 at level 3.
    caster._mana = 27;
    Skill skill(Strike());
    skill.level = 2;
    skill.Tanker_Wis = 4;
    skill.DPS_Dex = 6;
    // 27 mana covers level 2 but not level 3, so this passes only if the caster's bonus is left
    // out of the check.
    EXPECT_TRUE(skill.CheckSelf(caster, true));

    const TestDamageSkill& data = Strike();
    // The loaded definition is shared, so calls recorded earlier are dropped before counting. The
    // lists can be cleared through a const reference.
    data.distanceChecks.clear();
    data.applications.clear();
    engine::Vector2 destination;
    EXPECT_TRUE(skill.CheckDistance(caster, destination));
    ASSERT_EQ(data.distanceChecks.size(), 1u);
    EXPECT_EQ(data.distanceChecks[0].skillLevel, 2);
    // Different point values tell the advances apart: the distance check must receive Tanker_Wis,
    // 4, and the application DPS_Dex, 6.
    EXPECT_EQ(data.distanceChecks[0].points, 4);
    skill.Apply(caster);
    ASSERT_EQ(data.applications.size(), 1u);
    // Level 2 plus the bonus of 1.
    EXPECT_EQ(data.applications[0].skillLevel, 3);
    EXPECT_EQ(data.applications[0].points, 6);

    // While it cools down it is refused only when readiness is asked for.
    skill.cooldownEnd = 10.5;
    EXPECT_FALSE(skill.CheckSelf(caster, true));
    EXPECT_TRUE(skill.CheckSelf(caster, false));
    // Exactly at the end time nothing remains, so the skill is ready again.
    time.now = 10.5;
    EXPECT_TRUE(skill.CheckSelf(caster, true));
    // Mana equal to the cost of 25 is enough; one less is refused.
    caster._mana = 25;
    EXPECT_TRUE(skill.CheckSelf(caster, false));
    caster._mana = 24;
    EXPECT_FALSE(skill.CheckSelf(caster, false));
}

TEST_F(SkillRecord, APassiveSkillIsNeverInRange) {
    engine::testing::SteppedScene world;
    TestPlayer& caster = TestPlayer::Create(world.scene);
    caster.GetTransform().SetPosition({3.5f, -2.0f, 0.0f});
    Skill skill(Toughness());
    skill.level = 1;
    engine::Vector2 destination(10.0f, 10.0f);
    EXPECT_FALSE(skill.CheckDistance(caster, destination));
    // Although the check fails, the destination is moved from (10, 10) to the caster's own
    // position.
    EXPECT_EQ(destination, engine::Vector2(3.5f, -2.0f));
    EXPECT_FALSE(skill.CheckTarget(caster));
}

// Needs no loaded content, as the offset comes from a static table and the direction alone.
TEST(SkillPivot, FrontOffsetsFollowTheFacing) {
    using Pivot = Skill::SkillPivot;
    struct Case {
        Pivot pivot;
        engine::Vector2 direction;
        engine::Vector3 offset;
    };
    // Only a direction of almost exactly (-1, 0) mirrors x. An error of 0.000001 squares to about
    // 1e-12, below the 1e-10 limit, while -0.99 is off by 0.01, squares to 1e-4 and leaves the
    // offset as it is. Facing up, (0, 1), counts as unmirrored too.
    for (const Case& c : {
             Case{Pivot::TopFront, {-1, 0}, {-0.5f, 2, 0}},
             Case{Pivot::TopFront, {1, 0}, {0.5f, 2, 0}},
             Case{Pivot::Center, {-1, 0}, {0, 1, 0}},
             Case{Pivot::CenterBack, {-1, 0}, {0.5f, 1, 0}},
             Case{Pivot::BottomFront, {0, 1}, {0.5f, 0, 0}},
             // Within the equality tolerance of (-1, 0).
             Case{Pivot::BottomBack, {-1.000001f, 0}, {0.5f, 0, 0}},
             Case{Pivot::TopBack, {-0.99f, 0}, {-0.5f, 2, 0}},
         }) {
        engine::Vector3 offset = Skill::GetSpawnPivotPosition(c.pivot, c.direction);
        EXPECT_EQ(offset, c.offset) << static_cast<int>(c.pivot) << " " << c.direction.x;
    }
    // Indexes 3 and 8 are Top and BottomBack, which ties the table order to the enum values.
    EXPECT_EQ(Skill::SPAWN_PIVOT_POSITIONS[3], engine::Vector3(0, 2, 0));
    EXPECT_EQ(Skill::SPAWN_PIVOT_POSITIONS[8], engine::Vector3(-0.5f, 0, 0));
}
