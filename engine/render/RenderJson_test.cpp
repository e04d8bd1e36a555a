/*
 * Exercises the conversions directly on json values, with no template file or scene involved.
 * Enums are checked in both directions, by name and by number; colours and rects are checked in
 * each accepted form and in the array form they are written in. Malformed values must throw
 * std::invalid_argument.
 */
#include "engine/render/RenderJson.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RichText.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/TextStyle.h"

namespace engine::render {
namespace {

using nlohmann::json;

TEST(RenderJson, EnumsAreWrittenByNameAndReadByNameOrNumber) {
    EXPECT_EQ(json(SortingLayer::ForegroundEffect), "ForegroundEffect");
    EXPECT_EQ(json(SpriteDrawMode::Tiled), "Tiled");
    EXPECT_EQ(json(FontStyle::BoldAndItalic), "BoldAndItalic");
    EXPECT_EQ(json(TextAnchor::MiddleCenter), "MiddleCenter");
    EXPECT_EQ(json(CameraClear::SolidColor), "SolidColor");

    EXPECT_EQ(json("Ground").get<SortingLayer>(), SortingLayer::Ground);
    // Numbers count from 0 in declaration order, which puts Weapons at 3, after Ground,
    // BackgroundEffect and Default.
    EXPECT_EQ(json(3).get<SortingLayer>(), SortingLayer::Weapons);
    EXPECT_EQ(json(2).get<SpriteDrawMode>(), SpriteDrawMode::Tiled);
    EXPECT_EQ(json(3).get<FontStyle>(), FontStyle::Bold | FontStyle::Italic);
    EXPECT_EQ(json(8).get<TextAnchor>(), TextAnchor::LowerRight);
    EXPECT_EQ(json(1).get<CameraClear>(), CameraClear::Nothing);
    // Names are exact; fractions and negatives are no index.
    EXPECT_THROW(json("ground").get<SortingLayer>(), std::invalid_argument);
    // Must not be cut down to 1, which would quietly select Sliced.
    EXPECT_THROW(json(1.5).get<SpriteDrawMode>(), std::invalid_argument);
    EXPECT_THROW(json(-1).get<FontStyle>(), std::invalid_argument);
}

TEST(RenderJson, ColoursAndRectsReadTheirFormsAndWriteArrays) {
    // Lower-case hex digits are accepted, and the final 80 is alpha 128.
    EXPECT_EQ(json("#00ff0080").get<Color>(), Color::FromBytes(0, 255, 0, 128));
    EXPECT_EQ(json::parse("[0.5, 0.25, 1]").get<Color>(), (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(json::parse("[0, 0, 0, 0]").get<Color>(), Color::Clear());
    // These channels are exact in binary. With 0.1 the float widened to double would differ from
    // the parsed number.
    EXPECT_EQ(json(Color{0.5f, 0.25f, 1, 0.75f}), json::parse("[0.5, 0.25, 1, 0.75]"));
    EXPECT_THROW(json::parse("[1, 1]").get<Color>(), std::invalid_argument);
    EXPECT_THROW(json::parse("[1, 1, 1, 1, 1]").get<Color>(), std::invalid_argument);
    EXPECT_THROW(json::parse("[1, -0.1, 1]").get<Color>(), std::invalid_argument);

    EXPECT_EQ(json::parse("[0, 0.5, 1, 0.5]").get<RectF>(), (RectF{0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(json::parse(R"({"x": 1, "y": 2, "w": 3, "h": 4})").get<RectF>(), (RectF{1, 2, 3, 4}));
    EXPECT_EQ(json(RectF{1, 2, 3, 4}), json::parse("[1, 2, 3, 4]"));
    // All four keys are present, but the extra one is enough to reject the rect.
    EXPECT_THROW(json::parse(R"({"x": 1, "y": 2, "w": 3, "h": 4, "z": 0})").get<RectF>(), std::invalid_argument);
    EXPECT_THROW(json::parse(R"([1, 2, 3, "4"])").get<RectF>(), std::invalid_argument);
}

}  // namespace
}  // namespace engine::render
