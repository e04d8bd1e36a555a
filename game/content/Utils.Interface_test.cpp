/*
 * Checks the cursor test against a real panel driven by simulated mouse and touch input, and
 * checks that SetListener replaces the handlers of an event. Input is given through driver steps,
 * so each answer is read after the interface has processed a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"
#include "game/content/Extensions.h"
#include "game/content/Utils.h"

namespace {

using engine::ui::UiBuilder;
using engine::ui::UiDriver;

TEST(UtilsInterface, CursorOverTheInterfaceByMouseOrTouch) {
    engine::ui::UiTestScene t;
    engine::GameObject& panel = UiBuilder::CreateImage(t.root, "Panel", {0, 0}, {300, 200}).GetGameObject();
    const auto centre = UiDriver::CenterOf(panel);
    // The lambda queries the event system and input anew at each call, so it reflects the latest
    // step.
    auto over = [&] { return Utils::IsCursorOverUserInterface(t.ui.Events(), t.input); };

    t.driver.Step([&](engine::input::InputState& in) { in.MoveMouse({2, 2}); });
    EXPECT_FALSE(over());
    t.driver.Step([&](engine::input::InputState& in) { in.MoveMouse(centre); });
    EXPECT_TRUE(over());
    t.driver.Step([&](engine::input::InputState& in) { in.MoveMouse({2, 2}); });
    EXPECT_FALSE(over());

    // A touch elsewhere, then a second one on the panel.
    t.driver.Step([&](engine::input::InputState& in) { in.TouchDown(50, {5, 5}); });
    EXPECT_FALSE(over());
    // The mouse still rests off the panel and finger 50 stays down elsewhere, so finger 51 alone
    // can make the answer true.
    t.driver.Step([&](engine::input::InputState& in) { in.TouchDown(51, centre); });
    EXPECT_TRUE(over());
    t.driver.Step([&](engine::input::InputState& in) { in.TouchUp(51, centre); });
    // The answer is read one frame after the lift, when the finger still down is the one off the
    // panel.
    t.driver.Step();
    EXPECT_FALSE(over());
}

TEST(UtilsInterface, SetListenerLeavesOnlyTheLastHandler) {
    engine::ui::UiTestScene t;
    engine::ui::Button& button = UiBuilder::CreateButton(t.root, "OK", "확인", {0, 0}, {200, 60});
    std::vector<std::string> calls;
    button.onClick.AddListener([&] { calls.push_back("authored"); });
    // SetListener also drops the handler added through AddListener, so one listener remains after
    // both calls and Invoke records just "second".
    Extensions::SetListener(button.onClick, [&] { calls.push_back("first"); });
    Extensions::SetListener(button.onClick, [&] { calls.push_back("second"); });
    EXPECT_EQ(button.onClick.ListenerCount(), 1u);
    button.onClick.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    // The same helper works for events that carry a value, here a bool and a string, and the
    // handler receives what Invoke was given.
    engine::ui::UiEvent<bool> toggled;
    bool seen = false;
    Extensions::SetListener(toggled, [&](bool on) { seen = on; });
    toggled.Invoke(true);
    EXPECT_TRUE(seen);
    engine::ui::UiEvent<std::string> edited;
    std::string text;
    Extensions::SetListener(edited, [&](std::string value) { text = value; });
    edited.Invoke("이름");
    EXPECT_EQ(text, "이름");
}

}  // namespace
