/*
 * Checks RectTransform against screen rectangles worked out by hand on a test canvas. The cases go
 * from anchors, pivots and insets through canvas scaling and point mapping to transforms moved
 * directly. The last one compares ScreenRectUnder with ScreenRect, child by child. Each test
 * builds its own scene, so no state passes between them.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

// Allows 0.001 of error per value, since screen rectangles come out of float matrix arithmetic.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

TEST(RectTransform, AnchorsPivotsAndSizesPlaceTheRectangle) {
    UiTestScene t;
    // The centre lands on (740, 410); taking off half of 400x300 gives the lower-left corner (540,
    // 260), and the upper-right one is (940, 560).
    GameObject& panel = UiBuilder::Element(t.root, "Panel", {100, 50}, {400, 300});
    // Centre of a 1280x720 screen is (640, 360).
    ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(), 540, 260, 400, 300);

    // A child pinned 10 units inside the panel's upper-right corner.
    GameObject& close = UiBuilder::Element(panel, "Close", {-10, -10}, {32, 32});
    RectTransform& cr = *close.GetComponent<RectTransform>();
    cr.SetAnchors({1, 1}, {1, 1});
    cr.SetPivot({1, 1});
    // The pivot is the button's own upper-right corner, so both the inset of 10 and the full size
    // of 32 come off the panel's corner, giving (898, 518).
    ExpectRect(cr.ScreenRect(), 940 - 10 - 32, 560 - 10 - 32, 32, 32);

    // Stretched with insets.
    GameObject& body = UiBuilder::Element(panel, "Body");
    // Insets of 5 left, bottom and right and 40 at the top turn the panel's 400x300 at (540, 260)
    // into 390x255 at (545, 265).
    body.GetComponent<RectTransform>()->Stretch({5, 5}, {-5, -40});
    ExpectRect(body.GetComponent<RectTransform>()->ScreenRect(), 545, 265, 390, 255);

    // Resizing the panel moves what is anchored to its corners.
    panel.GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    // The panel grows about its centre, so its right edge goes from 940 to 1040 while its top
    // stays at 560; 42 is the inset of 10 plus the width of 32.
    ExpectRect(cr.ScreenRect(), 1040 - 42, 518, 32, 32);
    EXPECT_FLOAT_EQ(body.GetComponent<RectTransform>()->Size().x, 590);
}

TEST(RectTransform, CanvasScalesTheReferenceLayoutIntoTheCentredViewport) {
    struct Case {
        int w, h;
        float scale, vx, vy;
    };
    // The smaller of width / 1280 and height / 720 is the scale, and the spare space is split
    // evenly. At 1440x1080 the scale is 1.125, the layout is 810 high, and half of the spare 270
    // gives 135. At 2560x720 half of the spare 1280 gives 640.
    const Case cases[] = {
        {1280, 720, 1, 0, 0}, {1920, 1080, 1.5f, 0, 0}, {1440, 1080, 1.125f, 0, 135}, {2560, 720, 1, 640, 0}};
    for (const Case& c : cases) {
        UiTestScene t(c.w, c.h);
        Canvas& canvas = *t.root.GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas.Viewport().x, c.vx);
        EXPECT_FLOAT_EQ(canvas.Viewport().y, c.vy);
        // The reference layout's lower-left corner lands on the viewport's.
        GameObject& corner = UiBuilder::Element(t.root, "Corner", {}, {100, 50});
        RectTransform& rt = *corner.GetComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        ExpectRect(rt.ScreenRect(), c.vx, c.vy, 100 * c.scale, 50 * c.scale);
    }
}

TEST(RectTransform, ScreenPointsMapToLocalPointsAndZeroScaleCannotMap) {
    UiTestScene t(1920, 1080);
    GameObject& panel = UiBuilder::Element(t.root, "Panel", {0, 0}, {200, 100});
    RectTransform& rt = *panel.GetComponent<RectTransform>();
    Vector2 local;
    // This screen has a scale of 1.5, so 150 and -30 pixels from the centre become 100 and -20
    // units.
    ASSERT_TRUE(rt.ScreenPointToLocal({960 + 150, 540 - 30}, local));
    EXPECT_NEAR(local.x, 100, 1e-3);
    EXPECT_NEAR(local.y, -20, 1e-3);
    // Half the width is 100 units or 150 pixels, so 149 falls inside and 151 outside.
    EXPECT_TRUE(rt.ContainsScreenPoint({960 + 149, 540}));
    EXPECT_FALSE(rt.ContainsScreenPoint({960 + 151, 540}));
    // One axis without extent is enough to make the mapping fail.
    panel.GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rt.ScreenPointToLocal({960, 540}, local));
}

TEST(RectTransform, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
    UiTestScene t;
    GameObject& a = UiBuilder::Element(t.root, "A", {-300, 0}, {100, 100});
    GameObject& b = UiBuilder::Element(t.root, "B", {300, 100}, {100, 100});
    GameObject& icon = UiBuilder::Element(a, "Icon", {10, 0}, {20, 20});
    // The query also syncs the icon, so its transform holds the layout position before the parent
    // changes.
    Vector2 before = icon.GetComponent<RectTransform>()->Position();
    // Re-parenting in place keeps the screen position.
    icon.SetParent(&b, true);
    RectTransform& ir = *icon.GetComponent<RectTransform>();
    EXPECT_NEAR(ir.Position().x, before.x, 1e-3);
    // The icon stood at -300 + 10 = -290 from the centre; seen from B at (300, 100) that is (-590,
    // -100).
    EXPECT_NEAR(ir.AnchoredPosition().x, -300 + 10 - 300, 1e-3);
    EXPECT_NEAR(ir.AnchoredPosition().y, -100, 1e-3);

    ir.SetPosition({100, 200});
    EXPECT_NEAR(ir.ScreenRect().Center().x, 100, 1e-3);
    EXPECT_NEAR(ir.ScreenRect().Center().y, 200, 1e-3);
}

// A parent asking about many children works out its own space once; each
// child's screen rectangle comes out as if asked alone, moved transforms and
// scales included.
TEST(RectTransform, ChildrenUnderAWorkedOutParentMatchTheirOwnScreenRects) {
    UiTestScene t(1920, 1080);
    GameObject& panel = UiBuilder::Element(t.root, "Panel", {100, 50}, {400, 300});
    // Unequal scales on x and y would show up a mix-up of the axes.
    panel.GetTransform().SetLocalScale({0.5f, 2, 1});
    GameObject& a = UiBuilder::Element(panel, "A", {-30, 20}, {50, 40});
    GameObject& b = UiBuilder::Element(panel, "B");
    b.GetComponent<RectTransform>()->Stretch({5, 5}, {-5, -40});
    GameObject& c = UiBuilder::Element(panel, "C", {0, 0}, {10, 10});
    c.GetTransform().SetLocalPosition({70, -60, 0});  // moved by hand
    RectTransform& pr = *panel.GetComponent<RectTransform>();
    for (GameObject* child : {&a, &b, &c}) {
        // ScreenRectUnder relies on a parent that is already synced. It is called before
        // ScreenRect, so it has to notice C's direct move by itself.
        pr.Sync(true);
        Rect under = child->GetComponent<RectTransform>()->ScreenRectUnder(pr.LocalRect(),
                                                                           panel.GetTransform().LocalToWorldMatrix());
        Rect own = child->GetComponent<RectTransform>()->ScreenRect();
        SCOPED_TRACE(child->Name());
        ExpectRect(under, own.x, own.y, own.width, own.height);
    }
}

}  // namespace
}  // namespace engine::ui
