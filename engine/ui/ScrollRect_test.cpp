/*
 * Checks vertical scrolling of a list by comparing the top edges of the content and the viewport
 * on screen. The fixture builds a 300 by 300 scroll view whose content grows with its rows. A test
 * then moves it by wheel, drag or code and reads the gap between the edges: 0 at the start of the
 * list, 700 at the end of ten rows. Rows must run first, since its driver step lays the list out
 * and gives the content its height.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

class ScrollRectTest : public ::testing::Test {
protected:
    // The layout group takes each row's height from its LayoutElement without stretching it, and
    // the fitter sizes the content to the sum, so ten rows of 100 make 1000.
    ScrollRectTest() : view(UiBuilder::CreateScrollView(t.root, "List", {0, 0}, {300, 300})) {
        GameObject& content = view.Content()->GetGameObject();
        VerticalLayoutGroup& list = content.AddComponent<VerticalLayoutGroup>();
        list.settings.controlHeight = true;
        list.settings.forceExpandHeight = false;
        content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }

    void Rows(int n) {
        GameObject& content = view.Content()->GetGameObject();
        for (int i = 0; i < n; ++i) {
            Image& row = UiBuilder::CreateImage(content, "Row " + std::to_string(i), {}, {300, 100});
            row.GetGameObject().AddComponent<LayoutElement>().preferredHeight = 100;
        }
        t.driver.Step();
    }
    float ContentTop() { return view.Content()->ScreenRect().YMax(); }
    float ViewTop() { return view.Viewport()->ScreenRect().YMax(); }
    // The mouse is moved over the view in the same step as the scroll, so that the wheel reaches
    // this view.
    void Wheel(float steps) {
        t.driver.Step([&](input::InputState& in) {
            in.MoveMouse(UiDriver::CenterOf(view.GetGameObject()));
            in.Scroll(steps);
        });
    }

    // Declared before view because members are initialised in declaration order and view is
    // created under t.root.
    UiTestScene t;
    ScrollRect& view;
};

TEST_F(ScrollRectTest, ContentStopsAtBothEnds) {
    Rows(10);
    EXPECT_FLOAT_EQ(view.Content()->Size().y, 1000);
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 1);

    // One wheel step towards the player shows what lies below.
    Wheel(-1);
    EXPECT_NEAR(ContentTop() - ViewTop(), 30, 1e-3);
    // The scrollable distance is 1000 - 300 = 700, and 1 means the top, so a move of 30 leaves 1 -
    // 30/700, about 0.957.
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1 - 30.0f / 700, 1e-4);

    // Dragging far up stops with the last row at the bottom of the view.
    Vector2 c = UiDriver::CenterOf(view.GetGameObject());
    t.driver.Drag(c, c + Vector2{0, 2000}, 4);
    EXPECT_NEAR(ContentTop() - ViewTop(), 700, 1e-3);
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0, 1e-4);

    // And far down with the first row at the top.
    Wheel(50);
    // Fifty steps of 30 would move 1500, well past the 700 available, so this reaches the limit.
    EXPECT_NEAR(ContentTop(), ViewTop(), 1e-3);
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollRectTest, NormalisedPositionsSetByCode) {
    Rows(10);
    std::vector<float> seen;
    view.onValueChanged.AddListener([&](Vector2 p) { seen.push_back(p.y); });
    view.SetVerticalNormalizedPosition(0);
    // No driver step comes between the setter and this check: the content has to move within the
    // call.
    EXPECT_NEAR(ContentTop() - ViewTop(), 700, 1e-3);
    view.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentTop() - ViewTop(), 350, 1e-3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1], 0.5f, 1e-4);
    // Positions out of range are pulled back at the next layout.
    view.SetVerticalNormalizedPosition(3);
    t.driver.Step();
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewStaysAtItsPivot) {
    // Two rows make 200, less than the 300 of the view, so there is nothing to scroll and a drag
    // either way must leave the top edges together.
    Rows(2);
    Vector2 c = UiDriver::CenterOf(view.GetGameObject());
    t.driver.Drag(c, c + Vector2{0, 120}, 3);
    EXPECT_NEAR(ContentTop(), ViewTop(), 1e-3);
    t.driver.Drag(c, c - Vector2{0, 120}, 3);
    EXPECT_NEAR(ContentTop(), ViewTop(), 1e-3);
}

TEST_F(ScrollRectTest, TheViewportClipsTheRowsForPointers) {
    Rows(10);
    // Row 8 lies below the viewport: its screen rectangle exists but cannot be hit.
    GameObject& row8 = *view.Content()->GetGameObject().FindChild("Row 8");
    Vector2 p = UiDriver::CenterOf(row8);
    EXPECT_NE(t.ui.Events().Raycast(p), &row8);
    // At the end of the list the view shows 700 to 1000 of the content, and Row 8 covers 800 to
    // 900, so its centre can now be hit.
    view.SetVerticalNormalizedPosition(0);
    EXPECT_EQ(t.ui.Events().Raycast(UiDriver::CenterOf(row8)), &row8);
}

}  // namespace
}  // namespace engine::ui
