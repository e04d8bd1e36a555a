/*
 * Checks weighted draws against scripted provider values, so that each expected pick can be worked
 * out by hand from the cumulative weights. Many tests build their subject through Randomizer,
 * which adds the weights and then hands over the queue of draws. The first GetNext sorts and sums
 * the weights, and later draws reuse that result until a weight changes. Other tests call the
 * decimal sum check directly, draw through the engine's generator, or compare two seeded system
 * providers.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/testing/ScriptedRandom.h"
#include "game/content/EngineRandomizationProvider.h"
#include "game/content/SystemRandomizationProvider.h"
#include "game/content/WeightedRandomizer.h"

namespace {

// Hands out queued values and fails when it runs dry.
class ScriptedProvider : public IRandomizationProvider {
public:
    explicit ScriptedProvider(std::deque<double> values) : values(std::move(values)) {}
    double NextRandomValue() override {
        // This is the same exception type as a failed weight check, so tests expecting that
        // failure keep a value queued or compare the message.
        if (values.empty()) throw std::logic_error("no scripted value left");
        double value = values.front();
        values.pop_front();
        return value;
    }

private:
    std::deque<double> values;
};

// Weights are added in list order, so a repeated value replaces its earlier weight, and the order
// decides between equal weights. The sum is not checked here; a wrong one shows at the first
// GetNext.
WeightedRandomizer<float> Randomizer(const std::vector<std::pair<float, float>>& valueWeights,
                                     std::deque<double> draws) {
    WeightedRandomizer<float> randomizer;
    for (auto [value, weight] : valueWeights) randomizer.AddOrUpdateWeight(value, weight);
    randomizer.SetProvider(std::make_shared<ScriptedProvider>(std::move(draws)));
    return randomizer;
}

TEST(WeightedRandomizer, TwoHalves) {
    struct Case {
        double draw;
        float expected;
    };
    // The cumulative weights are 0.5 and 1.0. A draw equal to a cumulative weight still picks that
    // entry, so 0.5 gives 0 while 0.5000001 gives 1.
    const Case cases[] = {{0.0, 0.0f}, {0.25, 0.0f}, {0.5, 0.0f}, {0.5000001, 1.0f}, {0.99, 1.0f}, {1.0, 1.0f}};
    for (const Case& c : cases) {
        auto randomizer = Randomizer({{0.0f, 0.5f}, {1.0f, 0.5f}}, {c.draw});
        EXPECT_EQ(randomizer.GetNext(), c.expected) << "draw " << c.draw;
    }
}

TEST(WeightedRandomizer, EntriesAreOrderedByWeightWithCumulativeWeights) {
    // Sorting gives values 1, 2, 0 with cumulative weights of about 0.1, 0.3 and 1.0. Draws 0.1
    // and 0.3 stay with the lower entry because 0.1f and 0.2f + 0.1f, widened to double, lie just
    // above them.
    auto randomizer = Randomizer({{0.0f, 0.7f}, {1.0f, 0.1f}, {2.0f, 0.2f}}, {0.05, 0.1, 0.2, 0.3, 0.31, 1.0});
    std::vector<float> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(randomizer.GetNext());
    EXPECT_EQ(drawn, (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 0.0f}));
    const auto& weights = randomizer.Weights();
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_EQ(weights[0].Value, 1.0f);
    EXPECT_EQ(weights[0].AdjustedWeight, 0.1f);
    EXPECT_EQ(weights[1].Value, 2.0f);
    // The expected sums repeat the float additions in the randomizer's own order, since EXPECT_EQ
    // allows no rounding difference.
    EXPECT_EQ(weights[1].AdjustedWeight, 0.2f + 0.1f);
    EXPECT_EQ(weights[2].Value, 0.0f);
    EXPECT_EQ(weights[2].AdjustedWeight, 0.7f + (0.2f + 0.1f));
}

TEST(WeightedRandomizer, EqualWeightsKeepInsertionOrder) {
    // The cumulative weights are 0.25, 0.5, 0.75 and 1.0, so each draw lands in the next entry. A
    // sort that was not stable could swap the ties and change the picks.
    auto randomizer = Randomizer({{5.0f, 0.25f}, {3.0f, 0.25f}, {9.0f, 0.25f}, {1.0f, 0.25f}}, {0.2, 0.3, 0.6, 0.9});
    std::vector<float> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(randomizer.GetNext());
    EXPECT_EQ(drawn, (std::vector<float>{5.0f, 3.0f, 9.0f, 1.0f}));
}

TEST(WeightedRandomizer, DrawPastTheLastCumulativeWeightGivesTheLastEntry) {
    // 0.08 + 0.39 + 0.53 passes the decimal check, but the single-precision
    // running sum ends at 0.99999994, below a draw of exactly 1.
    auto randomizer = Randomizer({{0.0f, 0.39f}, {1.0f, 0.53f}, {2.0f, 0.08f}}, {0.9999999, 1.0});
    // 0.9999999 is still below 0.99999994, so the loop in GetNext finds the last entry by itself.
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
    ASSERT_LT(static_cast<double>(randomizer.Weights().back().AdjustedWeight), 1.0);
    // No cumulative weight reaches 1.0, so this draw leaves the loop and takes weights.back().
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
}

TEST(WeightedRandomizer, AddingAnExistingValueReplacesItsWeight) {
    // The third pair overwrites the first; a duplicate entry would bring the sum to 1.3 and fail.
    // Sorted, value 1 ends at 0.3 and value 0 at 1.0, so 0.2 gives 1 and 0.5 gives 0.
    auto randomizer = Randomizer({{0.0f, 0.3f}, {1.0f, 0.3f}, {0.0f, 0.7f}}, {0.2, 0.5});
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
    EXPECT_EQ(randomizer.GetNext(), 0.0f);
    EXPECT_EQ(randomizer.Weights().size(), 2u);
}

TEST(WeightedRandomizer, WeightsNotAddingUpToOneFailEveryDraw) {
    auto randomizer = Randomizer({{0.0f, 0.3f}, {1.0f, 0.3f}}, {0.1, 0.1});
    // The sum is checked before the provider is asked, so failed attempts use up no draw. The
    // second attempt shows that a failure does not mark the weights as adjusted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            randomizer.GetNext();
            FAIL() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "The weights of all items must add up to 1.0 ");
        }
    }
    // The list kept its order; fixing a weight makes the next draw work.
    EXPECT_EQ(randomizer.Weights()[0].Value, 0.0f);
    // Replacing 0.3 by 0.7 brings the sum to 1, and the still queued 0.1 falls within the 0.3 of
    // value 0.
    randomizer.AddOrUpdateWeight(1.0f, 0.7f);
    EXPECT_EQ(randomizer.GetNext(), 0.0f);
}

TEST(WeightedRandomizer, EmptySetFailsTheCheck) {
    // An empty set sums to 0, so the check throws before GetNext could call back() on an empty
    // list. The queued value rules out the provider's own logic_error.
    auto randomizer = Randomizer({}, {0.5});
    EXPECT_THROW(randomizer.GetNext(), std::logic_error);
    auto cleared = Randomizer({{1.0f, 1.0f}}, {0.5, 0.5});
    EXPECT_EQ(cleared.GetNext(), 1.0f);
    cleared.ClearWeights();
    EXPECT_THROW(cleared.GetNext(), std::logic_error);
}

TEST(WeightedRandomizer, ZeroWeightIsRefusedAtOnce) {
    WeightedRandomizer<float> randomizer;
    try {
        randomizer.AddOrUpdateWeight(1.0f, 0.0f);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "weighted value cannot have a 0% chance.");
    }
    // Negative zero compares equal to 0.0f, so it is refused although other negative weights are
    // accepted.
    EXPECT_THROW(randomizer.AddOrUpdateWeight(1.0f, -0.0f), std::invalid_argument);
    EXPECT_TRUE(randomizer.Weights().empty());
}

TEST(WeightedRandomizer, RemoveWeight) {
    // The three weights sum to 1.25, and only without value 1 do the two halves make 1.
    auto randomizer = Randomizer({{0.0f, 0.5f}, {1.0f, 0.25f}, {2.0f, 0.5f}}, {0.9});
    randomizer.RemoveWeight(1.0f);
    randomizer.RemoveWeight(7.0f);  // absent: nothing happens
    EXPECT_EQ(randomizer.GetNext(), 2.0f);
}

TEST(WeightedRandomizer, NegativeWeightsAreAcceptedWhenTheSumIsOne) {
    // Sorted: -0.5 (cumulative -0.5), 0.5 (0), 1.0 (1): reordered by cumulative weight.
    auto randomizer = Randomizer({{0.0f, 1.0f}, {1.0f, -0.5f}, {2.0f, 0.5f}}, {-0.6, -0.5, 0.0, 0.5});
    // Draws -0.6 and -0.5 are both reached by the first cumulative weight, -0.5; 0.0 is reached by
    // the second, and 0.5 only by the third.
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
    EXPECT_EQ(randomizer.GetNext(), 2.0f);
    EXPECT_EQ(randomizer.GetNext(), 0.0f);
}

TEST(WeightedRandomizer, DecimalSumOfSevenDigitWeights) {
    struct Case {
        std::vector<float> weights;
        bool sumsToOne;
    };
    // Each weight is rounded to seven digits before the exact sum: 0.123456789 and 0.876543211
    // become 0.1234568 and 0.8765432, which make exactly 1. In the case with 1e20, the large
    // weights cancel without swallowing the 1.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.7f}, true},
        {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, true},
        {{1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, false},  // 0.3333333 three times
        {{0.3333333f, 0.3333333f, 0.3333334f}, true},
        {{1.0f}, true},
        {{0.5f, 0.5f}, true},
        {{0.3f, 0.3f}, false},
        {{}, false},
        {{1e20f, -1e20f, 1.0f}, true},
        {{1e-30f, 1.0f}, true},  // below the decimal range: counts as 0
        {{0.99999994f}, false},  // seven digits keep it at 0.9999999
        {{1.0000001f}, true},    // rounds to 1.000000 at seven digits
        {{1.0001f}, false},
        {{0.123456789f, 0.876543211f}, true},
    };
    for (const Case& c : cases) {
        std::string text;
        for (float w : c.weights) text += std::to_string(w) + " ";
        EXPECT_EQ(weighted_detail::SumsToExactlyOne(c.weights), c.sumsToOne) << text;
    }
    // 1e30 lies beyond 2^96, about 7.9e28, and a NaN has all exponent bits set, so the same range
    // test in ToDecimal rejects both.
    std::vector<float> huge{1e30f};
    EXPECT_THROW(weighted_detail::SumsToExactlyOne(huge), std::overflow_error);
    std::vector<float> notANumber{std::numeric_limits<float>::quiet_NaN()};
    EXPECT_THROW(weighted_detail::SumsToExactlyOne(notANumber), std::overflow_error);
}

TEST(WeightedRandomizer, DefaultsToTheEngineGenerator) {
    engine::testing::ScriptedRandomScope random;
    random->QueueRangeFloat(0.25f).QueueRangeFloat(1.0f);
    WeightedRandomizer<float> randomizer;
    randomizer.AddOrUpdateWeight(0.0f, 0.5f);
    randomizer.AddOrUpdateWeight(1.0f, 0.5f);
    // The provider is created by the first GetNext, so it is null until then.
    EXPECT_EQ(randomizer.Provider(), nullptr);
    EXPECT_EQ(randomizer.GetNext(), 0.0f);
    EXPECT_NE(dynamic_cast<EngineRandomizationProvider*>(randomizer.Provider().get()), nullptr);
    EXPECT_EQ(randomizer.GetNext(), 1.0f);
    EXPECT_EQ(random->Calls(), (std::vector<std::string>{"Range(0,1)", "Range(0,1)"}));
    EXPECT_NE(EngineRandomizationProvider::Default(), EngineRandomizationProvider::Default());
}

TEST(WeightedRandomizer, SeededEngineDrawsPickIndicesFromProbabilities) {
    // The add-on tools' use: values 0, 1, 2 as floats, weights = probabilities.
    engine::Random::Seed(7);
    WeightedRandomizer<float> randomizer;
    randomizer.AddOrUpdateWeight(0.0f, 0.6f);
    randomizer.AddOrUpdateWeight(1.0f, 0.3f);
    randomizer.AddOrUpdateWeight(2.0f, 0.1f);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        float value = randomizer.GetNext();
        // This also guards the index below, since counts has just three places.
        ASSERT_TRUE(value == 0.0f || value == 1.0f || value == 2.0f) << value;
        ++counts[static_cast<int>(value)];
    }
    // The expected counts are 3000 times each weight. The tolerances are more than four standard
    // deviations wide; for 0.6 the deviation is about 27 against 150.
    EXPECT_NEAR(counts[0], 1800, 150);
    EXPECT_NEAR(counts[1], 900, 120);
    EXPECT_NEAR(counts[2], 300, 80);
}

TEST(SystemRandomizationProvider, SeededDrawsAreInTheHalfOpenUnitRange) {
    SystemRandomizationProvider a(42), b(42);
    // Both providers share a seed and are drawn in step, so their sequences must agree value by
    // value.
    for (int i = 0; i < 1000; ++i) {
        double value = a.NextRandomValue();
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
        EXPECT_EQ(value, b.NextRandomValue());
    }
    EXPECT_NE(SystemRandomizationProvider::Default(), SystemRandomizationProvider::Default());
}

}  // namespace
