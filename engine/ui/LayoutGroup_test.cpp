#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

TEST(LayoutGroup, GridPlacesSlotsAndTheContentFitsThem) {
    UiTestScene t;
    GameObject& bag = UiBuilder::Element(t.root, "Bag", {0, 0}, {0, 0});
    RectTransform& bagRect = *bag.GetComponent<RectTransform>();
    bagRect.SetAnchors({0, 1}, {0, 1});
    bagRect.SetPivot({0, 1});
    bagRect.SetAnchoredPosition({100, -50});
    GridLayoutGroup& grid = bag.AddComponent<GridLayoutGroup>();
    grid.settings.cellSize = {64, 64};
    grid.settings.spacing = {4, 4};
    grid.settings.padding = {10, 10, 10, 10};
    grid.settings.constraint = GridLayoutSettings::Constraint::FixedColumnCount;
    grid.settings.constraintCount = 5;
    ContentSizeFitter& fit = bag.AddComponent<ContentSizeFitter>();
    fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 12; ++i) UiBuilder::CreateImage(bag, std::to_string(i), {}, {10, 10});
    t.driver.Step();

    EXPECT_FLOAT_EQ(bagRect.Size().x, 20 + 5 * 68 - 4);
    EXPECT_FLOAT_EQ(bagRect.Size().y, 20 + 3 * 68 - 4);
    // Screen: the bag's upper-left corner is at (100, 720 - 50).
    auto slot = [&](int i) { return bag.FindChild(std::to_string(i))->GetComponent<RectTransform>()->ScreenRect(); };
    EXPECT_FLOAT_EQ(slot(0).x, 110);
    EXPECT_FLOAT_EQ(slot(0).YMax(), 660);
    EXPECT_FLOAT_EQ(slot(4).x, 110 + 4 * 68);
    EXPECT_FLOAT_EQ(slot(5).x, 110);
    EXPECT_FLOAT_EQ(slot(5).YMax(), 660 - 68);
    EXPECT_FLOAT_EQ(slot(11).x, 110 + 68);
    EXPECT_FLOAT_EQ(slot(11).width, 64);

    // Hidden slots leave the grid.
    bag.FindChild("0")->SetActive(false);
    t.driver.Step();
    EXPECT_FLOAT_EQ(slot(1).x, 110);
    EXPECT_FLOAT_EQ(bagRect.Size().y, 20 + 3 * 68 - 4);
    for (int i = 1; i < 3; ++i) bag.FindChild(std::to_string(i))->SetActive(false);
    t.driver.Step();
    EXPECT_FLOAT_EQ(bagRect.Size().y, 20 + 2 * 68 - 4);
}

TEST(LayoutGroup, NestedListsFitTheirRowsAndLabels) {
    UiTestScene t;
    GameObject& list = UiBuilder::Element(t.root, "List", {0, 0}, {300, 0});
    VerticalLayoutGroup& v = list.AddComponent<VerticalLayoutGroup>();
    v.settings.spacing = 5;
    v.settings.controlHeight = true;
    v.settings.forceExpandHeight = false;
    list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Label& a = UiBuilder::CreateLabel(list, "A", "첫째 줄", {}, {0, 0}, 20);
    Label& b = UiBuilder::CreateLabel(list, "B", "둘째 줄\n셋째 줄", {}, {0, 0}, 20);
    Image& fixed = UiBuilder::CreateImage(list, "Fixed", {}, {0, 0});
    fixed.GetGameObject().AddComponent<LayoutElement>().preferredHeight = 40;
    t.driver.Step();

    float ha = a.Rect().Size().y, hb = b.Rect().Size().y;
    EXPECT_GT(ha, 15);
    EXPECT_NEAR(hb, 2 * ha, ha * 0.3f);
    EXPECT_FLOAT_EQ(fixed.Rect().Size().y, 40);
    EXPECT_FLOAT_EQ(list.GetComponent<RectTransform>()->Size().y, ha + hb + 40 + 10);
    EXPECT_FLOAT_EQ(a.Rect().Size().x, 300);
    EXPECT_NEAR(b.Rect().ScreenRect().YMax(), a.Rect().ScreenRect().y - 5, 1e-3);
}

TEST(LayoutGroup, ALabelFitsItsTextWidth) {
    UiTestScene t;
    Label& l = UiBuilder::CreateLabel(t.root, "Name", "하늘", {}, {10, 10}, 24);
    ContentSizeFitter& f = l.GetGameObject().AddComponent<ContentSizeFitter>();
    f.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    t.driver.Step();
    float w = l.Rect().Size().x;
    EXPECT_GT(w, 30);
    l.SetText("하늘하늘");
    t.driver.Step();
    EXPECT_NEAR(l.Rect().Size().x, 2 * w, 2);
}

}  // namespace
}  // namespace engine::ui
