/*
 * Drives sliders 400 units wide by pointer and by code, then compares the value with the screen
 * rectangles of the fill and the handle. The child paths used here must match the hierarchy that
 * UiBuilder creates.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

TEST(Slider, PressAndDragSetTheValueAndTheFillFollows) {
    UiTestScene t;
    Slider& volume = UiBuilder::CreateSlider(t.root, "Volume", {0, 0}, {400, 20});
    volume.SetRange(0, 100);
    // Lies outside the range 0 to 100, so a listener that never ran would show up.
    float changed = -1;
    volume.onValueChanged.AddListener([&](float v) { changed = v; });
    Rect area = volume.GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    Vector2 quarter{area.x + area.width * 0.25f, area.Center().y};
    t.driver.Click(quarter);
    EXPECT_NEAR(volume.Value(), 25, 1e-3);
    EXPECT_NEAR(changed, 25, 1e-3);
    Rect fill = ElementPath::Get(volume.GetGameObject(), "Fill Area/Fill").GetComponent<RectTransform>()->ScreenRect();
    // A quarter of 400 is 100, matching the value 25 of 100.
    EXPECT_NEAR(fill.width, 100, 1e-3);

    // Ends 50 beyond the right edge to show that the value stops at the maximum.
    t.driver.Drag(quarter, {area.XMax() + 50, area.Center().y}, 4);
    EXPECT_FLOAT_EQ(volume.Value(), 100);
    Rect handle = ElementPath::Get(volume.GetGameObject(), "Handle Slide Area/Handle")
                      .GetComponent<RectTransform>()
                      ->ScreenRect();
    EXPECT_NEAR(handle.Center().x, area.XMax(), 1e-3);
}

TEST(Slider, WholeNumbersDirectionAndDisplayOnlyUse) {
    UiTestScene t;
    Slider& bar = UiBuilder::CreateSlider(t.root, "Exp", {0, 0}, {400, 20});
    bar.SetRange(0, 10);
    bar.SetWholeNumbers(true);
    bar.SetValue(3.6f);
    EXPECT_FLOAT_EQ(bar.Value(), 4);
    bar.SetValue(-5);
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    bar.SetDirection(Slider::Direction::RightToLeft);
    bar.SetValue(5);
    Rect fill = ElementPath::Get(bar.GetGameObject(), "Fill Area/Fill").GetComponent<RectTransform>()->ScreenRect();
    Rect area = bar.GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    // Reversed, the fill grows from the right edge, and 5 of 10 covers half of 400.
    EXPECT_NEAR(fill.XMax(), area.XMax(), 1e-3);
    EXPECT_NEAR(fill.width, 200, 1e-3);

    bar.SetInteractable(false);
    // If it were interactable, this press would give 1 - 10/400 = 0.975, so 9.75, rounded to 10.
    t.driver.Click({area.x + 10, area.Center().y});
    EXPECT_FLOAT_EQ(bar.Value(), 5);
}

}  // namespace
}  // namespace engine::ui
