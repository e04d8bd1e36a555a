/*
 * Checks evaluation at, between and beyond the keys, with infinity, NaN, a single key and none,
 * then the reading, writing and rejecting of JSON.
 */
#include "engine/ui/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine::ui {
namespace {

TEST(AnimationCurve, HermiteSegmentsHeldAtBothEnds) {
    // Flat keys ease in and out; a straight line's tangents keep it straight.
    AnimationCurve ease({{1, 0, 0, 0}, {0, 1, 0, 0}});  // keys out of order are sorted
    // The first segment rises with slope 2 and gives 1 at 0.5; the second falls from 2 to 0 over 2
    // units with slope -1 and gives 1 at 2.
    AnimationCurve line({{0, 0, 2, 2}, {1, 2, 2, -1}, {3, 0, -1, -1}});
    struct Case {
        const AnimationCurve* curve;
        float t, value;
    };
    const Case cases[] = {
        {&ease, -5.0f, 1.0f},
        {&ease, 0.0f, 1.0f},
        {&ease, 0.25f, 0.84375f},
        {&ease, 0.5f, 0.5f},
        {&ease, 1.0f, 0.0f},
        {&ease, 7.0f, 0.0f},
        {&line, 0.5f, 1.0f},
        {&line, 2.0f, 1.0f},
        {&line, std::numeric_limits<float>::infinity(), 0.0f},
        {&line, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-6) << c.t;
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({{2, 0.7f}}).Evaluate(0), 0.7f);
}

TEST(AnimationCurve, AuthoredAsAListOfKeys) {
    nlohmann::json j = nlohmann::json::parse(R"([{"time": 0, "value": 1}, {"time": 1, "value": 0, "inTangent": -1}])");
    AnimationCurve c = j.get<AnimationCurve>();
    ASSERT_EQ(c.Keys().size(), 2u);
    // The JSON leaves out outTangent, so it reads as 0.
    EXPECT_EQ(c.Keys()[1], (CurveKey{1, 0, -1, 0}));
    EXPECT_EQ(nlohmann::json(c).get<AnimationCurve>().Keys(), c.Keys());
    // In turn: not a list, a key without a time, a time written as a string, and a key that is not
    // an object.
    for (const char* bad : {R"({"time": 0})", R"([{"value": 1}])", R"([{"time": "0", "value": 1}])", "[3]"})
        EXPECT_THROW(nlohmann::json::parse(bad).get<AnimationCurve>(), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace engine::ui
