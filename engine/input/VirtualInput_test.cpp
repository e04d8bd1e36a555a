/*
 * Drives simulated input over a real platform state, stepping frames by hand to check when presses
 * and releases become visible. The fixture starts in simulated mode, and the last test leaves it
 * to check that the platform answers instead.
 */
#include "engine/input/VirtualInput.h"

#include <gtest/gtest.h>

namespace engine::input {
namespace {

class VirtualInputTest : public ::testing::Test {
protected:
    void SetUp() override { simulated.SetSimulateOnDesktop(true); }
    // The number goes up by one before each frame begins, so the first is frame 1.
    void Frame() { platform.BeginFrame(++frame, 0.1f); }
    InputState platform;
    // Declared after platform because it keeps a reference to it.
    VirtualInput simulated{platform};
    int64_t frame = 0;
};

TEST_F(VirtualInputTest, APressReadsDownInTheFrameAfterItAndHeldFromItsFrame) {
    Frame();
    simulated.SetButtonDown("Jump");
    EXPECT_FALSE(simulated.GetButtonDown("Jump"));
    EXPECT_TRUE(simulated.GetButton("Jump"));
    Frame();
    EXPECT_TRUE(simulated.GetButtonDown("Jump"));
    simulated.SetButtonDown("Jump");  // again while held: the press frame stays
    Frame();
    EXPECT_FALSE(simulated.GetButtonDown("Jump"));
    EXPECT_TRUE(simulated.GetButton("Jump"));

    simulated.SetButtonUp("Jump");
    EXPECT_FALSE(simulated.GetButton("Jump"));
    // A release is delayed like a press: held ends at once, but the up event shows one frame later
    // and for that frame only.
    EXPECT_FALSE(simulated.GetButtonUp("Jump"));
    Frame();
    EXPECT_TRUE(simulated.GetButtonUp("Jump"));
    Frame();
    EXPECT_FALSE(simulated.GetButtonUp("Jump"));
}

TEST_F(VirtualInputTest, NamesNeverSetReadZeroAndFalse) {
    Frame();
    EXPECT_EQ(simulated.GetAxis("Horizontal", false), 0);
    EXPECT_FALSE(simulated.GetButton("Fire"));
    EXPECT_FALSE(simulated.GetButtonDown("Fire"));
    EXPECT_FALSE(simulated.GetButtonUp("Fire"));
}

TEST_F(VirtualInputTest, RawAxesReadTheSign) {
    Frame();
    simulated.SetAxis("Horizontal", 0.25f);
    EXPECT_FLOAT_EQ(simulated.GetAxis("Horizontal", false), 0.25f);
    EXPECT_EQ(simulated.GetAxis("Horizontal", true), 1);
    simulated.SetAxisNegative("Vertical");
    EXPECT_EQ(simulated.GetAxis("Vertical", true), -1);
    simulated.SetAxisZero("Vertical");
    EXPECT_EQ(simulated.GetAxis("Vertical", true), 0);
}

TEST_F(VirtualInputTest, OutsideSimulatedModeThePlatformAnswers) {
    simulated.SetSimulateOnDesktop(false);
    Frame();
    simulated.SetAxisPositive("Horizontal");
    platform.PressKey(SDLK_SPACE);
    EXPECT_TRUE(simulated.GetButtonDown("Jump"));
    // The axis was set to 1 above, yet the platform's 0 is returned; the stored 1 appears below
    // once phone mode turns simulation on.
    EXPECT_EQ(simulated.GetAxis("Horizontal", true), 0);
    simulated.SetPhone(true);
    EXPECT_EQ(simulated.GetAxis("Horizontal", true), 1);
}

}  // namespace
}  // namespace engine::input
