/*
 * Pins the draw rules of the PCG generator, the seeding and swapping of the shared one, and basic
 * properties of SystemRandom and Guid. The range rules are tested on local generators with fixed
 * seeds, so those results repeat. The tests that go through Random touch process-wide state, and
 * they seed it or install a scripted source before drawing.
 */
#include "engine/core/Random.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "engine/core/Guid.h"
#include "engine/core/PcgRandom.h"
#include "engine/core/SystemRandom.h"
#include "engine/testing/ScriptedRandom.h"

namespace engine {
namespace {

TEST(Random, ValueMapsBothEnds) {
    EXPECT_EQ(PcgRandom::ValueOf(0), 0.0f);
    EXPECT_EQ(PcgRandom::ValueOf(PcgRandom::kValueSteps), 1.0f);
    EXPECT_EQ(PcgRandom::ValueOf(PcgRandom::kValueSteps / 2), 0.5f);
    // Neighbouring steps stay distinct: 2^24 steps are exact in float.
    EXPECT_LT(PcgRandom::ValueOf(PcgRandom::kValueSteps - 1), 1.0f);
}

TEST(Random, ValueStaysInClosedUnitRange) {
    PcgRandom r(7);
    for (int i = 0; i < 100000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, IntRangeExcludesUpperEnd) {
    struct Case {
        int a, b, lo, hi;
    };
    // lo and hi are the smallest and largest value expected: {-2, 2} gives -2 to 1, while the
    // empty ranges {4, 4} and {9, 3} give their first end.
    const Case cases[] = {{0, 3, 0, 2}, {5, 6, 5, 5}, {-2, 2, -2, 1}, {4, 4, 4, 4}, {9, 3, 9, 9}};
    for (const Case& c : cases) {
        PcgRandom r(11);
        std::set<int> seen;
        // With at most four possible values, 2000 draws make it practically certain that each one
        // turns up, so the set can be compared with the full range.
        for (int i = 0; i < 2000; ++i) seen.insert(r.RangeInt(c.a, c.b));
        EXPECT_EQ(*seen.begin(), c.lo) << c.a << ".." << c.b;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.a << ".." << c.b;
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << c.a << ".." << c.b;
    }
}

TEST(Random, EmptyIntRangeDrawsNothing) {
    // Equal seeds keep the two in step until one of them really draws.
    PcgRandom a(3), b(3);
    EXPECT_EQ(a.RangeInt(4, 4), 4);
    EXPECT_EQ(a.RangeInt(9, 3), 9);
    EXPECT_EQ(a.Value(), b.Value());  // the sequence did not move
}

TEST(Random, PercentDrawSucceedsPPlusOneTimesInHundred) {
    // Range(0, 100) hits each of 0..99 equally, so "draw <= p" has p + 1 chances in 100.
    PcgRandom r(99);
    int counts[100] = {};
    const int n = 200000;
    for (int i = 0; i < n; ++i) ++counts[r.RangeInt(0, 100)];
    // 200000 / 100 = 2000 hits are expected for each value, give or take 200. The standard
    // deviation is about 44.5, so the margin is some 4.5 of them.
    for (int k = 0; k < 100; ++k) EXPECT_NEAR(counts[k], n / 100, n / 100 * 0.1) << k;
}

TEST(Random, FullIntRangeDoesNotOverflow) {
    PcgRandom r(5);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which an int subtraction of the ends could not
        // hold.
        int v = r.RangeInt(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // The pairs include equal ends and a reversed one. Values such as 0.1 and 7.1 have no exact
    // float form, so an interpolation that rounds could miss an end; the comparison below is
    // exact.
    const float ends[][2] = {{0.5f, 2.0f}, {-3.25f, 7.1f}, {0.1f, 0.3f}, {5.0f, 5.0f}, {2.0f, -1.0f}};
    for (auto [a, b] : ends) {
        EXPECT_EQ(PcgRandom::Lerp(a, b, 0.0f), a);
        EXPECT_EQ(PcgRandom::Lerp(a, b, 1.0f), b);
    }
    PcgRandom r(1);
    for (int i = 0; i < 10000; ++i) {
        float v = r.RangeFloat(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
    }
}

TEST(Random, FloatRangeNeverLeavesItsEnds) {
    // Equal ends and ends one unit apart: the two rounded products of the
    // interpolation would land one unit outside without the bound.
    const float ends[][2] = {{-617.753845f, -617.753845f},
                             {0.1f, 0.1f},
                             {-993.081604f, std::nextafter(-993.081604f, 0.0f)},
                             {std::nextafter(1.3f, 2.0f), 1.3f}};
    for (auto [a, b] : ends) {
        // The last pair runs downwards, so the ends are sorted before comparing.
        float lo = std::min(a, b), hi = std::max(a, b);
        // The stride samples the whole span of steps without trying each one.
        for (uint32_t k = 0; k <= PcgRandom::kValueSteps; k += 4099) {
            float v = PcgRandom::Lerp(a, b, PcgRandom::ValueOf(k));
            ASSERT_GE(v, lo) << a << ".." << b << " at k " << k;
            ASSERT_LE(v, hi) << a << ".." << b << " at k " << k;
        }
    }
    PcgRandom r(4);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.RangeFloat(0.1f, 0.1f), 0.1f);
}

TEST(Random, CirclesAreUnitAndNeverZeroOnTheRim) {
    PcgRandom r(2);
    double sumX = 0;
    for (int i = 0; i < 20000; ++i) {
        Vector2 in = r.InsideUnitCircle();
        // The slack allows for rounding in the squared length of a point near the rim.
        ASSERT_LE(in.SqrMagnitude(), 1.0f + 1e-6f);
        sumX += in.x;
        Vector2 on = r.OnUnitCircle();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
    }
    // For a uniform disc x has a standard deviation of 0.5, so the mean of 20000 draws has about
    // 0.0035. The limit of 0.02 is more than five times that, yet a lopsided draw would break it.
    EXPECT_NEAR(sumX / 20000, 0.0, 0.02);
}

TEST(Random, SeedGivesTheSameSequence) {
    Random::Seed(1234);
    float a = Random::Value();
    int b = Random::Range(0, 1000);
    // Rewinds the sequence; a float draw followed by an int draw must repeat in the same order.
    Random::Seed(1234);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(Random, ScriptedDoubleReplacesTheSharedGenerator) {
    {
        testing::ScriptedRandomScope random;
        random->QueueRangeInt(3).QueueValue(1.0f).QueueInsideUnitCircle({0.5f, 0.0f});
        EXPECT_EQ(Random::Range(1, 10), 3);
        EXPECT_EQ(Random::Value(), 1.0f);
        EXPECT_EQ(Random::InsideUnitCircle(), Vector2(0.5f, 0.0f));
        EXPECT_TRUE(random->AllConsumed());
        EXPECT_EQ(random->Calls(), (std::vector<std::string>{"Range(1,10)", "Value()", "InsideUnitCircle()"}));
    }
    // The real generator is back: seeded, it draws what a fresh one of that seed draws.
    Random::Seed(8);
    PcgRandom fresh(8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Random::Value(), fresh.Value());
}

TEST(Random, ScriptedDoubleFailsOnUnexpectedDraw) {
    // The queued Value does not answer a Range. The double reports this twice: by throwing, which
    // the inner check expects, and by recording a non-fatal failure with this text, which the
    // outer one expects.
    EXPECT_NONFATAL_FAILURE(
        {
            testing::ScriptedRandomScope random;
            random->QueueValue(0.5f);
            EXPECT_THROW(Random::Range(0, 5), std::logic_error);
        },
        "unexpected random draw Range(0,5)");
}

TEST(Random, SystemGeneratorIsHalfOpen) {
    SystemRandom r(77);
    for (int i = 0; i < 10000; ++i) {
        double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        // Unlike PcgRandom::Value, this draw must not reach 1.
        ASSERT_LT(d, 1.0);
    }
    SystemRandom timeSeeded;
    EXPECT_LT(timeSeeded.NextDouble(), 1.0);
}

TEST(Random, GuidsAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string g = Guid::NewV4();
        ASSERT_TRUE(Guid::IsV4(g)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_FALSE(Guid::IsV4("6F9619FF-8B86-4011-B42D-00C04FC964FF"));  // upper case
    // The version is the first digit of the third group, here 3 where a 4 is needed; the rest
    // matches the form of a lower-case id.
    EXPECT_FALSE(Guid::IsV4("6f9619ff-8b86-3011-b42d-00c04fc964ff"));  // version 3
}

}  // namespace
}  // namespace engine
