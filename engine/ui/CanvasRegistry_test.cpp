/*
 * Checks through pointer hits and registry contents that canvases and scroll views take part while
 * enabled in an active object. The fixture lays a popup over a full-screen backdrop, so the name
 * of the object hit at the centre tells which canvas is on top. The other tests cover a missed
 * resize, widgets made before the UI system, and a scroll view shown late.
 */
#include "engine/ui/CanvasRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

// A popup canvas over the main one: whatever takes it out of the scene's
// live widgets (or brings it back) changes what the pointer hits.
class CanvasRegistryTest : public ::testing::Test {
protected:
    CanvasRegistryTest() {
        UiBuilder::CreateImage(t.root, "Backdrop", {}, {1280, 720});
        popup = &t.ui.CreateCanvas("Popup");
        // Both images cover the point that Hit tests, so the sorting order decides between them.
        popup->GetComponent<Canvas>()->SetSortingOrder(1);
        UiBuilder::CreateImage(*popup, "Panel", {}, {400, 300});
        t.driver.Step();
    }

    std::string Hit() const {
        GameObject* hit = t.ui.Events().Raycast({640, 360});
        return hit ? hit->Name() : "";
    }

    UiTestScene t;
    GameObject* popup = nullptr;
};

TEST_F(CanvasRegistryTest, ACanvasTakesPartOnlyWhileEnabledInAnActiveObject) {
    ASSERT_EQ(Hit(), "Panel");
    GameObject& holder = t.scene.CreateObject("Holder");
    holder.SetActive(false);
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* hit;
    };
    // The cases run in order on one popup, each starting from the state the one before left. The
    // destroying case must stay last, since popup may not be used after it.
    const std::vector<Case> cases = {
        {"deactivated", [&] { popup->SetActive(false); }, "Backdrop"},
        {"activated", [&] { popup->SetActive(true); }, "Panel"},
        {"canvas disabled", [&] { popup->GetComponent<Canvas>()->SetEnabled(false); }, "Backdrop"},
        {"canvas enabled", [&] { popup->GetComponent<Canvas>()->SetEnabled(true); }, "Panel"},
        {"under an inactive parent", [&] { popup->SetParent(&holder, false); }, "Backdrop"},
        {"the parent activated", [&] { holder.SetActive(true); }, "Panel"},
        {"back at the root", [&] { popup->SetParent(nullptr, false); }, "Panel"},
        {"sorted below", [&] { popup->GetComponent<Canvas>()->SetSortingOrder(-1); }, "Backdrop"},
        {"sorted level: the later made is on top", [&] { popup->GetComponent<Canvas>()->SetSortingOrder(0); }, "Panel"},
        {"destroyed", [&] { t.scene.Destroy(*popup); }, "Backdrop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        t.driver.Step();
        EXPECT_EQ(Hit(), c.hit);
    }
    // The destroyed popup has left the registry, so just the main canvas remains.
    EXPECT_EQ(t.ui.Registry().Canvases().size(), 1u);
}

TEST_F(CanvasRegistryTest, ACanvasShownAgainTakesTheScreenSizeItMissed) {
    // While hidden the popup is not registered, so the frame that brings the new size passes it
    // by.
    popup->SetActive(false);
    t.input.SetScreenSize(1920, 1080);
    t.driver.Step();
    // No step follows before the checks, so the size must be applied during activation itself. The
    // scale is 1920 / 1280 = 1080 / 720 = 1.5.
    popup->SetActive(true);
    EXPECT_EQ(popup->GetComponent<Canvas>()->ScreenWidth(), 1920);
    EXPECT_FLOAT_EQ(popup->GetComponent<Canvas>()->ScaleFactor(), 1.5f);
}

TEST(CanvasRegistry, WidgetsMadeBeforeTheInterfaceAreFound) {
    ManualClock clock;
    Scene scene(clock);
    GameObject& early = scene.CreateObject("Early");
    // The UI system is installed further down, so it has to find this canvas and the scroll view
    // by itself.
    early.AddComponent<Canvas>();
    UiBuilder::CreateImage(early, "Panel", {}, {200, 200});
    ScrollRect& view = UiBuilder::CreateScrollView(early, "List", {400, 0}, {100, 100});
    input::InputState input;
    input.SetScreenSize(1280, 720);
    UiSystem& ui = UiSystem::Install(scene, input);
    EXPECT_EQ(ui.Registry().Canvases().size(), 1u);
    EXPECT_EQ(ui.Registry().ScrollViews(), std::vector<ScrollRect*>{&view});
    GameObject* hit = ui.Events().Raycast({640, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "Panel");
}

// A scroll view shown inside a panel that opens later keeps its content in
// bounds like any other.
TEST(CanvasRegistry, AScrollViewShownLaterIsClamped) {
    UiTestScene t;
    GameObject& panel = UiBuilder::Element(t.root, "Panel", {}, {400, 400});
    // Inactive before the view is made, so the view is first enabled when the panel is activated
    // below.
    panel.SetActive(false);
    ScrollRect& view = UiBuilder::CreateScrollView(panel, "List", {}, {300, 300});
    view.Content()->SetSizeWithCurrentAnchors(1, 900);
    t.driver.Step();
    panel.SetActive(true);
    // Content 900 high in a view of 300 can scroll by 600. An offset of 5000 is far past that and
    // must be pulled back to the end, position 0.
    view.Content()->SetAnchoredPosition({0, 5000});
    t.driver.Step();
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 0);
    panel.SetActive(false);
    // The panel is already hidden here; destroying it must leave no pointer to the view in the
    // list.
    t.scene.Destroy(panel);
    t.driver.Step();
    EXPECT_TRUE(t.ui.Registry().ScrollViews().empty());
}

}  // namespace
}  // namespace engine::ui
