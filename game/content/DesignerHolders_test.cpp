/*
 * Pins down how three small designer-set holders accept values, directly and through JSON.
 * LayerIndex and SceneName ignore invalid input and keep what they held, and parsing is expected
 * to follow the same rule. TagName is only checked for its JSON form.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/content/LayerIndex.h"
#include "game/content/SceneName.h"
#include "game/content/TagName.h"

namespace {

TEST(LayerIndex, AcceptsOnlyOneToThirtyOneWithItsMask) {
    struct Case {
        int32_t set;
        int32_t index;
        int32_t mask;
    };
    // An accepted index n gives the mask 1 << n, so 8 gives 256.
    const Case cases[] = {
        {1, 1, 2},    {8, 8, 256},  {31, 31, INT32_MIN},  // the top bit
        {0, 8, 256},                                      // refused: the index set before stays
        {32, 8, 256}, {-1, 8, 256},
    };
    LayerIndex layer;
    // A fresh holder has index 0 although Set refuses 0.
    EXPECT_EQ(layer.Index(), 0);
    EXPECT_EQ(layer.Mask(), 1);
    for (const Case& c : cases) {
        // Starting each case from 8 makes a refused value visible as an unchanged 8.
        layer.Set(8);
        layer.Set(c.set);
        EXPECT_EQ(layer.Index(), c.index) << "set " << c.set;
        EXPECT_EQ(layer.Mask(), c.mask) << "set " << c.set;
    }
}

TEST(LayerIndex, JsonGoesThroughTheSameRule) {
    EXPECT_EQ(nlohmann::json::parse(R"({"index": 5})").get<LayerIndex>().Index(), 5);
    // 40 is refused, leaving the default 0 of the newly parsed object.
    EXPECT_EQ(nlohmann::json::parse(R"({"index": 40})").get<LayerIndex>().Index(), 0);
    LayerIndex layer;
    layer.Set(12);
    EXPECT_EQ(nlohmann::json(layer).dump(), R"({"index":12})");
}

TEST(SceneName, AnEmptyNameIsIgnored) {
    SceneName scene;
    EXPECT_EQ(scene.Name(), "");
    scene.Set("World");
    scene.Set("");
    EXPECT_EQ(scene.Name(), "World");
    scene.Set("Title");
    EXPECT_EQ(scene.Name(), "Title");
    EXPECT_EQ(nlohmann::json::parse(R"({"name": ""})").get<SceneName>().Name(), "");
    EXPECT_EQ(nlohmann::json::parse(R"({"name": "World"})").get<SceneName>().Name(), "World");
    EXPECT_EQ(nlohmann::json(scene).dump(), R"({"name":"Title"})");
}

TEST(TagName, JsonRoundTrip) {
    TagName tag = nlohmann::json::parse(R"({"tag": "Monster"})").get<TagName>();
    EXPECT_EQ(tag.tag, "Monster");
    EXPECT_EQ(nlohmann::json(tag).dump(), R"({"tag":"Monster"})");
    // A missing key is no error and leaves the tag empty.
    EXPECT_EQ(nlohmann::json::parse("{}").get<TagName>().tag, "");
}

}  // namespace
