/*
 * Runs layout groups, size fitters and labels together in a test scene and checks the rectangles
 * that come out. Tests build objects with UiBuilder, change settings directly and then step the
 * driver, since the new layout is read only after a frame has run. Screen rectangles have y going
 * up, so YMax is a top edge and lower rows have smaller values. The fixture at the end also
 * compares layout counters, to tell a frame that laid out again from one that did nothing.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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
    // With anchor and pivot both at the upper left, the anchored position is that corner itself,
    // so it stays put while the fitter changes the size.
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
    // Twelve slots in five columns make rows of 5, 5 and 2. Their own size of 10 gives way to the
    // 64 of the cells.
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
    // Slot 11 is in row 2, column 1: 11 = 2 * 5 + 1.
    EXPECT_FLOAT_EQ(slot(11).x, 110 + 68);
    EXPECT_FLOAT_EQ(slot(11).width, 64);

    // Hidden slots leave the grid.
    bag.FindChild("0")->SetActive(false);
    t.driver.Step();
    // Slot 1 takes the first cell; the eleven slots left still need three rows, so the height
    // stays.
    EXPECT_FLOAT_EQ(slot(1).x, 110);
    EXPECT_FLOAT_EQ(bagRect.Size().y, 20 + 3 * 68 - 4);
    // Nine slots remain, which fit in two rows, and the bag shrinks by one step of 68.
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
    // Only the height is set; the other sizes stay at -1 and are left to the object's other
    // sources.
    fixed.GetGameObject().AddComponent<LayoutElement>().preferredHeight = 40;
    t.driver.Step();

    float ha = a.Rect().Size().y, hb = b.Rect().Size().y;
    EXPECT_GT(ha, 15);
    // Two lines should be about twice as tall as one; the tolerance leaves room for line spacing
    // that differs from the height of a single line.
    EXPECT_NEAR(hb, 2 * ha, ha * 0.3f);
    EXPECT_FLOAT_EQ(fixed.Rect().Size().y, 40);
    // Three rows have two gaps of 5, hence the 10.
    EXPECT_FLOAT_EQ(list.GetComponent<RectTransform>()->Size().y, ha + hb + 40 + 10);
    // The labels start with zero width and get the list's 300 from the default controlWidth and
    // forceExpandWidth.
    EXPECT_FLOAT_EQ(a.Rect().Size().x, 300);
    EXPECT_NEAR(b.Rect().ScreenRect().YMax(), a.Rect().ScreenRect().y - 5, 1e-3);
}

// No group is involved here: the fitter sits on the label's own object, and changing the text
// alone must be enough to refit it on the next step.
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
    // The text is the first one written twice, so its width doubles, give or take rounding.
    EXPECT_NEAR(l.Rect().Size().x, 2 * w, 2);
}

// A list lays out again exactly when something it depends on changed, and an
// unchanged frame moves nothing.
class LayoutChangeTest : public ::testing::Test {
protected:
    // The rows are 20, 25, 30, 35 and 40 tall, so with four gaps of 4 the list settles at 166. The
    // steps at the end let it settle before a test takes its first count.
    LayoutChangeTest() {
        GameObject& list = UiBuilder::Element(t.root, "List", {0, 0}, {300, 0});
        rect = list.GetComponent<RectTransform>();
        rows = &list.AddComponent<VerticalLayoutGroup>();
        rows->settings.spacing = 4;
        rows->settings.controlHeight = true;
        rows->settings.forceExpandHeight = false;
        list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 5; ++i) AddRow("Row" + std::to_string(i), 20 + 5 * i);
        t.driver.Steps(2);
    }

    GameObject& List() const { return rect->GetGameObject(); }
    // Looks the row up by its present child index, so after a move or removal the same number
    // means another row.
    GameObject& Row(int i) const { return List().Child(i); }
    LayoutElement& Element(int i) const { return *Row(i).GetComponent<LayoutElement>(); }

    // Each row gets a LayoutElement with a preferred height, which Element and ExpectStacked rely
    // on without a null check.
    GameObject& AddRow(const std::string& name, float height) {
        GameObject& row = UiBuilder::CreateImage(List(), name, {}, {10, 10}).GetGameObject();
        row.AddComponent<LayoutElement>().preferredHeight = height;
        return row;
    }

    // Sums children placed and sizes fitted, so a rise means some layout work was done and an
    // equal value means none of either kind.
    uint64_t Placed() const { return t.ui.LayoutCounts().childrenPlaced + t.ui.LayoutCounts().sizesFitted; }

    // Rows in the layout stacked from the top in child order, each its own
    // height and as wide as the list inside its padding; the list as tall as
    // all of them.
    void ExpectStacked() const {
        const Padding& pad = rows->settings.padding;
        float top = rect->ScreenRect().YMax() - pad.top, total = pad.Vertical();
        int shown = 0;
        for (GameObject* row : List().Children()) {
            const LayoutElement& e = *row->GetComponent<LayoutElement>();
            // Skips the rows the group leaves out, so they take up neither height nor a gap.
            if (!row->ActiveInHierarchy() || e.ignoreLayout) continue;
            Rect r = row->GetComponent<RectTransform>()->ScreenRect();
            float height = e.preferredHeight;
            EXPECT_FLOAT_EQ(r.YMax(), top) << row->Name();
            EXPECT_FLOAT_EQ(r.height, height) << row->Name();
            EXPECT_FLOAT_EQ(r.width, rect->Size().x - pad.Horizontal()) << row->Name();
            top -= height + rows->settings.spacing;
            // The gap is added before every shown row but the first: rows of 20 and 25 with
            // spacing 4 give 20 + 29 = 49.
            total += height + (shown++ ? rows->settings.spacing : 0);
        }
        EXPECT_FLOAT_EQ(rect->Size().y, total);
    }

    UiTestScene t;
    RectTransform* rect = nullptr;
    VerticalLayoutGroup* rows = nullptr;
};

TEST_F(LayoutChangeTest, EachChangeLaysOutAgainAndAnUnchangedFrameMovesNothing) {
    ExpectStacked();
    uint64_t before = Placed();
    t.driver.Steps(3);
    EXPECT_EQ(Placed(), before);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in order on one list, each starting from what the last one left. After the
    // move to the front the children are Row3, Row0, Row1, Row2, Row4, so the removal of Row(0)
    // takes Row3 and the later destruction of Row(1) takes Row1. Reordering the cases changes
    // which rows they touch.
    const std::vector<Case> cases = {
        {"a row's height", [&] { Element(1).preferredHeight = 44; }},
        {"a row hidden", [&] { Row(2).SetActive(false); }},
        {"a row shown again", [&] { Row(2).SetActive(true); }},
        {"a row moved first", [&] { Row(3).SetAsFirstSibling(); }},
        {"a row added", [&] { AddRow("Added", 33); }},
        {"a row removed", [&] { t.scene.DetachAndDestroy(Row(0)); }},
        {"a row destroyed", [&] { t.scene.Destroy(Row(1)); }},
        {"a row ignoring layout", [&] { Element(0).ignoreLayout = true; }},
        {"the spacing", [&] { rows->settings.spacing = 9; }},
        {"the padding",
         [&] {
             // Left 3, right 5, top 7, bottom 2. With rows of 30, 40 and 33 in the layout and two
             // gaps of 9, the list is 103 + 18 + 9 = 130 tall.
             rows->settings.padding = {3, 5, 7, 2};
         }},
        {"the list's width", [&] { rect->SetSizeWithCurrentAnchors(0, 260); }},
        {"a row moved by hand",
         [&] {
             // Row(0) ignores layout by now and would stay where it was put; Row(1) is still
             // placed by the group, which has to bring it back.
             Row(1).GetComponent<RectTransform>()->SetAnchoredPosition({40, -300});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t start = Placed();
        c.change();
        // Two frames: a destroyed row leaves at the end of the first.
        t.driver.Steps(2);
        EXPECT_GT(Placed(), start);
        ExpectStacked();
        // Counted after the change has settled: one more frame without a change must add nothing.
        uint64_t settled = Placed();
        t.driver.Step();
        EXPECT_EQ(Placed(), settled);
    }
}

}  // namespace
}  // namespace engine::ui
