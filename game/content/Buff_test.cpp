/*
 * Checks Buff records against the Haste skill of the test content under a fixed network clock. One
 * test covers the end time and the countdown, the other the values a buff takes from its skill.
 */
#include <gtest/gtest.h>

#include "game/content/Buff.h"
#include "game/content/BuffSkill.h"
#include "game/content/Extensions.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/ScopedNetworkTime.h"

namespace {

using BuffRecord = ContentTest;

// The reference cast throws if Haste is not a buff skill, so a wrong asset fails at once.
const BuffSkill& Haste() {
    return dynamic_cast<const BuffSkill&>(ScriptableSkill::Lookup(Extensions::GetStableHashCode("Haste")));
}

}  // namespace

TEST_F(BuffRecord, LengthensByTheAddedPercentOnTheNetworkClock) {
    ScopedNetworkTime time(1000.0);
    struct Case {
        float addPercent;
        double end;
    };
    // At a base of 60 seconds, 0.5 gives 1.5 x 60 = 90, so the end is 1000 + 90 = 1090. The 0.1
    // case multiplies in float before widening, because the exact comparison would notice a
    // product computed in double.
    for (const Case& c : {Case{0.0f, 1060.0}, Case{0.5f, 1090.0}, Case{0.1f, 1000.0 + double(1.1f * 60.0f)}}) {
        Buff buff(Haste(), 2, c.addPercent, 1, 2, 3);
        EXPECT_EQ(buff.buffTimeEnd, c.end) << c.addPercent;
        EXPECT_EQ(buff.hash, Extensions::GetStableHashCode("Haste"));
        EXPECT_EQ(buff.level, 2);
        EXPECT_EQ(buff.skillApplyTick, 0.0f);
        EXPECT_EQ(buff.healer_str, 1);
        EXPECT_EQ(buff.healer_dex, 2);
        EXPECT_EQ(buff.healer_wis, 3);
    }
    Buff buff(Haste(), 1, 0.5f, 0, 0, 0);
    EXPECT_FLOAT_EQ(buff.BuffTimeRemaining(), 90.0f);
    time.now = 1089.75;
    EXPECT_FLOAT_EQ(buff.BuffTimeRemaining(), 0.25f);
    time.now = 1090.0;
    EXPECT_EQ(buff.BuffTimeRemaining(), 0.0f);
    // Well past the end, 1090 - 2000 would be -910; the result stays at zero.
    time.now = 2000.0;
    EXPECT_EQ(buff.BuffTimeRemaining(), 0.0f);
}

TEST_F(BuffRecord, BonusesAndTooltipAreTheDefinitionsAtTheBuffsLevel) {
    Buff buff(Haste(), 3, 0.0f, 0, 0, 0);
    EXPECT_EQ(buff.name(), "Haste");
    EXPECT_EQ(buff.maxLevel(), 5);
    EXPECT_FLOAT_EQ(buff.buffTime(), 60.0f);
    EXPECT_FLOAT_EQ(buff.bonusSpeed(), 1.0f);
    EXPECT_EQ(buff.bonusPhysicalAtk(), 8);
    EXPECT_EQ(buff.bonusHealthMax(), 0);
    EXPECT_EQ(buff.ToolTip(), "Haste  1m 1.00");
}
