/*
 * Drives toggles with simulated mouse clicks, first a single one and then three in a group, and
 * checks state, check mark and notifications. Group rules take effect while frames run, so the
 * group test steps once before it looks.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

class ToggleTest : public ::testing::Test {
protected:
    // The name doubles as the label text. At 150 wide, toggles placed at -300, 0 and 300 leave
    // gaps of 150, so a click hits just one.
    Toggle& Make(const char* name, float x) { return UiBuilder::CreateToggle(t.root, name, name, {x, 0}, {150, 40}); }
    void ClickOn(Toggle& toggle) { t.driver.Click(UiDriver::CenterOf(toggle.GetGameObject())); }
    UiTestScene t;
};

TEST_F(ToggleTest, AClickFlipsItAndShowsTheCheckMark) {
    Toggle& sound = Make("Sound", 0);
    std::vector<bool> seen;
    sound.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(sound.CheckGraphic()->Enabled());
    ClickOn(sound);
    EXPECT_TRUE(sound.IsOn());
    EXPECT_TRUE(sound.CheckGraphic()->Enabled());
    ClickOn(sound);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    sound.SetIsOnWithoutNotify(true);
    // The silent setter changes the state, but the listener's record stays at two entries.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ToggleTest, AGroupKeepsOneOnAndGivesTheFirstActive) {
    ToggleGroup& group = t.root.AddComponent<ToggleGroup>();
    Toggle& a = Make("1일", -300);
    Toggle& b = Make("3일", 0);
    Toggle& c = Make("5일", 300);
    for (Toggle* x : {&a, &b, &c}) x->SetGroup(&group);
    t.driver.Step();
    // Starting with none on, the first is turned on.
    EXPECT_TRUE(a.IsOn());
    EXPECT_EQ(group.FirstActiveToggle(), &a);

    int offs = 0;
    // Added after the start-up frame, so it counts what the clicks cause: a goes off once when c
    // takes over.
    a.onValueChanged.AddListener([&](bool on) { offs += on ? 0 : 1; });
    ClickOn(c);
    EXPECT_TRUE(c.IsOn());
    EXPECT_FALSE(a.IsOn());
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(group.FirstActiveToggle(), &c);
    // Clicking the one that is on leaves it on.
    ClickOn(c);
    EXPECT_TRUE(c.IsOn());

    group.SetAllowSwitchOff(true);
    ClickOn(c);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(group.FirstActiveToggle(), nullptr);
}

}  // namespace
}  // namespace engine::ui
