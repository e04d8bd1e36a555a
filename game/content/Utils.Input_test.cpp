/*
 * Feeds an InputState by hand, frame by frame, and checks the key, scroll and pinch helpers
 * against it. BeginFrame starts a new frame, so its place between the input calls decides what
 * counts as new.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputState.h"
#include "game/content/Utils.h"

namespace {

using engine::input::InputState;
using engine::input::Key;

TEST(UtilsInput, AnyKeyDownUpAndPressed) {
    InputState input;
    const std::vector<Key> keys{SDLK_a, SDLK_RETURN};
    input.BeginFrame(1, 0.1f);
    EXPECT_FALSE(Utils::AnyKeyDown(input, keys));
    input.PressKey(SDLK_RETURN);
    // This key is not in the list and must not affect the answers.
    input.PressKey(SDLK_z);
    EXPECT_TRUE(Utils::AnyKeyDown(input, keys));
    EXPECT_TRUE(Utils::AnyKeyPressed(input, keys));
    EXPECT_FALSE(Utils::AnyKeyUp(input, keys));
    EXPECT_FALSE(Utils::AnyKeyDown(input, std::vector<Key>{SDLK_a}));

    input.BeginFrame(2, 0.1f);  // held, no longer down
    EXPECT_FALSE(Utils::AnyKeyDown(input, keys));
    EXPECT_TRUE(Utils::AnyKeyPressed(input, keys));
    // A release counts in the same frame: the key is up and no longer held at once.
    input.ReleaseKey(SDLK_RETURN);
    EXPECT_TRUE(Utils::AnyKeyUp(input, keys));
    EXPECT_FALSE(Utils::AnyKeyPressed(input, keys));
    EXPECT_FALSE(Utils::AnyKeyDown(input, std::vector<Key>{}));
}

TEST(UtilsInput, ScrollSign) {
    InputState input;
    input.BeginFrame(1, 0.1f);
    EXPECT_EQ(Utils::GetAxisRawScrollUniversal(input), 0.0f);
    input.Scroll(0.3f);
    EXPECT_EQ(Utils::GetAxisRawScrollUniversal(input), 1.0f);
    input.BeginFrame(2, 0.1f);
    // A step of -4 still comes out as -1.
    input.Scroll(-4.0f);
    EXPECT_EQ(Utils::GetAxisRawScrollUniversal(input), -1.0f);
}

TEST(UtilsInput, PinchWithExactlyTwoTouches) {
    InputState input;
    input.BeginFrame(1, 0.1f);
    EXPECT_EQ(Utils::GetPinch(input), 0.0f);
    input.TouchDown(10, {100, 100});
    EXPECT_EQ(Utils::GetPinch(input), 0.0f);
    input.TouchDown(11, {200, 100});
    // Both fingers are down before this frame begins, so the moves below become its deltas: 230 -
    // 70 is 160, less the earlier 100, gives 60.
    input.BeginFrame(2, 0.1f);
    // Fingers spread from 100 apart to 160 apart.
    input.TouchMove(10, {70, 100});
    input.TouchMove(11, {230, 100});
    EXPECT_FLOAT_EQ(Utils::GetPinch(input), 60.0f);
    // A third finger ends the pinch even though the first two are still down.
    input.TouchDown(12, {0, 0});
    EXPECT_EQ(Utils::GetPinch(input), 0.0f);
}

}  // namespace
