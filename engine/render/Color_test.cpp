/*
 * Checks which hex texts parse and to what, and that channels outside 0..1 survive in a Color
 * until ToByte clamps them.
 */
#include "engine/render/Color.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

TEST(Color, FromHexReadsSixAndEightDigitsInEitherCase) {
    struct Case {
        const char* text;
        bool valid;
        Color color;
    };
    // The texts of 5, 6 and 11 characters fail on length; "#GG0000" has a valid length and fails
    // at its first digit.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
        {"#0000Ff", true, {0, 0, 1, 1}},
        {"FF0000", false, {}},
        {"#FF00", false, {}},
        {"#GG0000", false, {}},
        {"#FF0000FF00", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        auto parsed = Color::FromHex(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        // EXPECT_EQ carries on after a failure, so this guard keeps an empty result from being
        // dereferenced.
        if (parsed && c.valid) {
            EXPECT_EQ(*parsed, c.color) << c.text;
        }
    }
}

TEST(Color, BytesClampOnlyWhenConverted) {
    Color c{-0.5f, 2.0f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(c.r, -0.5f);
    EXPECT_EQ(Color::ToByte(c.r), 0);
    EXPECT_EQ(Color::ToByte(c.g), 255);
    EXPECT_EQ(Color::ToByte(c.b), 128);
}

}  // namespace
}  // namespace engine::render
