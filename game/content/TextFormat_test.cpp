/*
 * Runs one table of floats through both Truncate and RoundHalfEven, covering signs, ties, the
 * 32-bit limits, values beyond 64 bits, infinity and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/content/TextFormat.h"

TEST(TextFormat, TruncateAndRoundSaturate) {
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t min32 = std::numeric_limits<int32_t>::min();
    struct Case {
        float value;
        int32_t truncated;
        int64_t rounded;
    };
    // The row for 2^31 separates the two functions: Truncate stops at its maximum of 2147483647,
    // while the 64-bit result still holds 2147483648 exactly. -2^31 fits both types, so there the
    // two agree.
    for (const Case& c : {
             Case{2.9f, 2, 3},
             Case{-2.9f, -2, -3},
             Case{2.5f, 2, 2},
             Case{3.5f, 3, 4},
             Case{2147483520.0f, 2147483520, 2147483520},  // the largest float below 2^31
             Case{2147483648.0f, max32, 2147483648LL},
             Case{-2147483648.0f, min32, -2147483648LL},
             Case{1e30f, max32, std::numeric_limits<int64_t>::max()},
             Case{-1e30f, min32, std::numeric_limits<int64_t>::min()},
             Case{std::numeric_limits<float>::infinity(), max32, std::numeric_limits<int64_t>::max()},
             Case{std::nanf(""), 0, 0},
         }) {
        EXPECT_EQ(TextFormat::Truncate(c.value), c.truncated) << c.value;
        EXPECT_EQ(TextFormat::RoundHalfEven(c.value), c.rounded) << c.value;
    }
}
