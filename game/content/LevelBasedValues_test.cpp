/*
 * Pins the results of the linear and exponential level formulas at ordinary levels, below level 1
 * and at the limits of their types. The linear integer types are expected to wrap on overflow,
 * while the exponential integer types round to an integer and throw when the result does not fit.
 * The last test reads values from JSON and evaluates them, which ties the field names to the
 * formulas.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "game/content/ExponentialFloat.h"
#include "game/content/ExponentialInt.h"
#include "game/content/ExponentialLong.h"
#include "game/content/LevelBasedFloat.h"
#include "game/content/LevelBasedInt.h"
#include "game/content/LevelBasedLong.h"

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

TEST(LevelBasedInt, TableOfLevels) {
    struct Case {
        LevelBasedInt value;
        int32_t level;
        int32_t expected;
    };
    // Rows follow baseValue + bonusPerLevel * (level - 1): {10, 5} at level 3 is 10 + 5 * 2 = 20,
    // and at level 0 it is 10 - 5 = 5.
    const Case cases[] = {
        {{10, 5}, 1, 10},           {{10, 5}, 3, 20},      {{10, 5}, 0, 5},  // a not-yet-learned skill reads level 0
        {{10, 5}, -1, 0},           {{10, -3}, 5, -2},     {{0, 0}, 99, 0},
        {{kIntMax, 1}, 2, kIntMin},                         // wraps like the hardware
        {{kIntMin, 1}, 0, kIntMax}, {{1, 2}, kIntMin, -1},  // level - 1 wraps to kIntMax; 2 * kIntMax wraps to -2
    };
    // All rows share one assertion, so the streamed text is what identifies the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Get(c.level), c.expected)
            << "{" << c.value.baseValue << ", " << c.value.bonusPerLevel << "} at " << c.level;
}

TEST(LevelBasedLong, TableOfLevels) {
    struct Case {
        LevelBasedLong value;
        int32_t level;
        int64_t expected;
    };
    // {100, 50} at level 10 is 100 + 50 * 9 = 550. The kIntMin row needs a step count one below
    // the 32-bit range, which holds only if the widening comes before the subtraction.
    const Case cases[] = {
        {{100, 50}, 1, 100},
        {{100, 50}, 10, 550},
        {{100, 50}, 0, 50},
        // level - 1 is widened before the product, so no 32-bit wrap.
        {{0, 3'000'000'000}, 3, 6'000'000'000},
        {{0, 1}, kIntMin, int64_t{kIntMin} - 1},
        {{kLongMax, 1}, 2, kLongMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Get(c.level), c.expected)
            << "{" << c.value.baseValue << ", " << c.value.bonusPerLevel << "} at " << c.level;
}

TEST(LevelBasedFloat, TableOfLevels) {
    struct Case {
        LevelBasedFloat value;
        int32_t level;
        float expected;
    };
    // The first three rows use values that binary floats hold exactly, so exact equality is sound.
    // The last expects the same single-precision product that Get forms, added to 0.
    const Case cases[] = {
        {{1.5f, 0.25f}, 1, 1.5f},
        {{1.5f, 0.25f}, 3, 2.0f},
        {{1.5f, 0.25f}, 0, 1.25f},
        {{0.0f, 0.1f}, 4, 0.1f * 3.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.Get(c.level), c.expected) << "level " << c.level;
}

TEST(LevelBasedFloat, ProductIsRoundedBeforeTheAddition) {
    // At level 10, 0.1f * 9 rounded to single and then added to 1.0f gives
    // 0x3FF33334; a fused multiply-add, rounding once, would give 0x3FF33333.
    LevelBasedFloat value{1.0f, 0.1f};
    // The two constants are neighbouring floats, one unit in the last place apart, so a tolerance
    // would hide the difference this test looks for.
    EXPECT_EQ(value.Get(10), 0x1.e66668p+0f);
    EXPECT_NE(value.Get(10), 0x1.e66666p+0f);
}

TEST(ExponentialInt, TableOfLevels) {
    struct Case {
        ExponentialInt value;
        int32_t level;
        int32_t expected;
    };
    // The exponent is level - 1: {10, 1.5} at level 3 is 10 * 1.5 * 1.5 = 22.5. Halves go to the
    // even neighbour, so 22.5 gives 22, 7.5 gives 8 and -22.5 gives -22.
    const Case cases[] = {
        {{10, 1.5f}, 3, 22},                     // 22.5 rounds to even
        {{5, 1.5f}, 2, 8},                       // 7.5 rounds to even
        {{5, 1.5f}, 1, 5},                       // level 1 is the multiplier
        {{7, 3.0f}, 1, 7},   {{8, 2.0f}, 0, 4},  // base^-1
        {{3, 0.0f}, 1, 3},                       // 0^0 is 1
        {{3, 0.0f}, 2, 0},   {{-10, 1.5f}, 3, -22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Get(c.level), c.expected)
            << "{" << c.value.multiplier << ", " << c.value.baseValue << "} at " << c.level;
}

TEST(ExponentialInt, OutsideTheRangeIsAnOverflowError) {
    EXPECT_THROW((ExponentialInt{1, 10.0f}.Get(11)), std::overflow_error);  // 1e10
    EXPECT_THROW((ExponentialInt{kIntMax, 2.0f}.Get(2)), std::overflow_error);
    // A multiplier of 0 does not rescue an overflowing power: the result is an error, not 0.
    EXPECT_THROW((ExponentialInt{0, 10.0f}.Get(100)), std::overflow_error);  // 0 * infinity is NaN
}

TEST(ExponentialLong, TableOfLevels) {
    EXPECT_EQ((ExponentialLong{10, 1.5f}.Get(3)), 22);
    // The same multiplier, base and level overflow ExponentialInt but fit in 64 bits.
    EXPECT_EQ((ExponentialLong{1, 10.0f}.Get(11)), 10'000'000'000);
    EXPECT_EQ((ExponentialLong{1000, 1.0f}.Get(500)), 1000);
    // The 64-bit maximum is about 9.22e18, so 10 to the power 20 is out of range.
    EXPECT_THROW((ExponentialLong{1, 10.0f}.Get(21)), std::overflow_error);  // 1e20
}

TEST(ExponentialFloat, TableOfLevels) {
    EXPECT_EQ((ExponentialFloat{2.0f, 3.0f}.Get(1)), 2.0f);
    // 2 * 3 * 3 = 18; at level 0 below, the exponent is -1 and 2 / 4 = 0.5.
    EXPECT_EQ((ExponentialFloat{2.0f, 3.0f}.Get(3)), 18.0f);
    EXPECT_EQ((ExponentialFloat{2.0f, 4.0f}.Get(0)), 0.5f);
}

TEST(LevelBasedValues, Json) {
    auto parsed = nlohmann::json::parse(R"({"baseValue": 3, "bonusPerLevel": 2})").get<LevelBasedInt>();
    EXPECT_EQ(parsed.Get(2), 5);
    // The absent bonusPerLevel stays 0, so level 9 still gives the base of 3.
    EXPECT_EQ(nlohmann::json::parse(R"({"baseValue": 3})").get<LevelBasedInt>().Get(9), 3);
    // A field of the wrong type is an error; only a missing one falls back to its default.
    EXPECT_THROW(nlohmann::json::parse(R"({"baseValue": "x"})").get<LevelBasedInt>(), nlohmann::json::exception);
    auto exponential = nlohmann::json::parse(R"({"multiplier": 10, "baseValue": 1.5})").get<ExponentialInt>();
    EXPECT_EQ(exponential.Get(3), 22);
}

}  // namespace
