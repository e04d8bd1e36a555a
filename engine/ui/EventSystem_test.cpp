/*
 * Feeds simulated mouse and touch frames to the event system and checks which widgets react and in
 * what order. A test places widgets under the root of a fresh UiTestScene, sends input through its
 * driver, and then reads click counters, widget state or the shared Log. The recording components
 * append "object:kind" lines to that one Log, so comparing it whole checks the order across
 * objects and also that nothing extra was sent. Input set inside one Step callback belongs to one
 * frame, so splitting or joining Steps changes what a test means.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using Log = std::vector<std::string>;

// Takes every pointer event and writes "object:kind" lines.
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public DropHandler {
public:
    // Recorders share the caller's log by reference, so lines from different objects interleave in
    // the order of dispatch. The log must live as long as events can arrive.
    explicit Recorder(Log& log) : log(log) {}
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData& e) override { Add("down" + Id(e)); }
    void OnPointerUp(PointerEventData& e) override { Add("up" + Id(e)); }
    void OnPointerClick(PointerEventData& e) override { Add("click" + Id(e)); }
    void OnBeginDrag(PointerEventData&) override { Add("begin drag"); }
    // Counted, not logged: the number of drag events depends on how many steps a drag takes and
    // would make the log comparisons depend on it.
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { Add("end drag"); }
    void OnDrop(PointerEventData& e) override {
        // A drop can arrive without a dragged object, hence the null check before the name is
        // read.
        Add("drop from " + (e.pointerDrag ? e.pointerDrag->Name() : std::string("none")));
    }
    int drags = 0;

private:
    std::string Id(const PointerEventData& e) const {
        // Mouse lines carry no suffix, so they read "Box:down"; a touch adds its pointer id, as in
        // "Box:down #0".
        return e.pointerId == PointerEventData::kMousePointerId ? "" : " #" + std::to_string(e.pointerId);
    }
    void Add(const std::string& what) { log.push_back(Name() + ":" + what); }
    Log& log;
};

// Takes drags only (a slot without click handling).
class DragOnly : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    explicit DragOnly(Log& log) : log(log) {}
    void OnBeginDrag(PointerEventData&) override { log.push_back(Name() + ":begin drag"); }
    // Keeps only the latest position, which lets a test tell whose pointer moved this object.
    void OnDrag(PointerEventData& e) override { last = e.position; }
    void OnEndDrag(PointerEventData&) override { log.push_back(Name() + ":end drag"); }
    Vector2 last;

private:
    Log& log;
};

class EventSystemTest : public ::testing::Test {
protected:
    // An Image starts with its raycast target on, so a box catches pointers even before a handler
    // is added to it.
    GameObject& Box(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size) {
        Image& img = UiBuilder::CreateImage(parent, name, pos, size);
        return img.GetGameObject();
    }
    Vector2 At(GameObject& o) { return UiDriver::CenterOf(o); }

    UiTestScene t;
    // Refers into t, so t must stay declared before it.
    UiDriver& drive = t.driver;
    Log log;
};

TEST_F(EventSystemTest, ClickGoesToTheNearestClickableAncestor) {
    Button& ok = UiBuilder::CreateButton(t.root, "OK", "확인", {0, 0}, {200, 60});
    int clicks = 0;
    ok.onClick.AddListener([&] { ++clicks; });
    // The label child has no pointer target of its own; make it one to check the walk upwards.
    Image& icon = UiBuilder::CreateImage(ok.GetGameObject(), "Icon", {60, 0}, {30, 30});
    // The icon lies 60 units right of the button's centre, inside its half width of 100. It is hit
    // first but takes no clicks, so the click has to climb to the button.
    drive.Click(UiDriver::CenterOf(icon.GetGameObject()));
    EXPECT_EQ(clicks, 1);
    drive.Click({5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressAndReleaseOnDifferentPlacesIsNoClick) {
    Button& b = UiBuilder::CreateButton(t.root, "B", "", {-200, 0}, {100, 100});
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    // Both mixed orders follow: pressed on the button and released off it, then pressed off it and
    // released on it. Neither may count, so clicks is checked once after both.
    Vector2 on = At(b.GetGameObject()), off{5, 5};
    drive.Step([&](input::InputState& in) {
        in.MoveMouse(on);
        in.PressMouse(0);
    });
    EXPECT_TRUE(b.IsPressed());
    drive.Step([&](input::InputState& in) { in.MoveMouse(off); });
    drive.Step([&](input::InputState& in) { in.ReleaseMouse(0); });
    EXPECT_FALSE(b.IsPressed());
    drive.Step([&](input::InputState& in) { in.PressMouse(0); });
    drive.Step([&](input::InputState& in) { in.MoveMouse(on); });
    drive.Step([&](input::InputState& in) { in.ReleaseMouse(0); });
    EXPECT_EQ(clicks, 0);
    // The right button does not click a button.
    drive.Click(on, 1);
    EXPECT_EQ(clicks, 0);
}

// Pressed on one button and released on another within one frame: the
// press belongs to where the button went down, so neither is clicked.
TEST_F(EventSystemTest, APressAndReleaseInOneFrameClicksOnlyWhatWasPressed) {
    Button& a = UiBuilder::CreateButton(t.root, "A", "", {-200, 0}, {100, 100});
    Button& b = UiBuilder::CreateButton(t.root, "B", "", {200, 0}, {100, 100});
    int clicksA = 0, clicksB = 0;
    a.onClick.AddListener([&] { ++clicksA; });
    b.onClick.AddListener([&] { ++clicksB; });
    // Both positions and both button changes fall into one frame. Using only the frame's last
    // mouse position would put the press on the wrong button.
    auto tap = [&](Vector2 down, Vector2 up) {
        drive.Step([&](input::InputState& in) {
            in.MoveMouse(down);
            in.PressMouse(0);
            in.MoveMouse(up);
            in.ReleaseMouse(0);
        });
    };
    tap(At(a.GetGameObject()), At(b.GetGameObject()));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
    // A slip of 3 pixels stays on B, so press and release share a clickable and the click counts.
    tap(At(b.GetGameObject()), At(b.GetGameObject()) + Vector2{3, 0});
    EXPECT_EQ(clicksB, 1);

    // A finger: down on A and up on B in one frame (its end shows a frame later).
    drive.Step([&](input::InputState& in) {
        in.TouchDown(5, At(a.GetGameObject()));
        in.TouchUp(5, At(b.GetGameObject()));
    });
    drive.Steps(2);
    // The 1 expected for clicksB is still the one from the mouse tap; the finger adds nothing to
    // either button.
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 1);
}

// What the source of a drag learns at its end: released over the world it
// is not over the interface (the item is dropped into the world).
class DropReporter : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    // Asks from inside the handler on purpose. A pointer that drags a widget counts as over the
    // interface, so the drag must have stopped counting before end drag is sent, or the release
    // over the world would report true.
    void OnEndDrag(PointerEventData& e) override {
        overUI = UiSystem::Of(GetScene())->Events().IsPointerOverUI(e.pointerId);
        ended = true;
    }
    bool ended = false;
    bool overUI = true;
};

TEST_F(EventSystemTest, ADragReleasedOverTheWorldIsNotOverTheInterface) {
    GameObject& slot = Box(t.root, "Slot", {-300, 0}, {80, 80});
    GameObject& panel = Box(t.root, "Panel", {300, 0}, {200, 200});
    auto& source = slot.AddComponent<DropReporter>();
    struct Case {
        Vector2 to;
        bool overUI;
    };
    // The first point lies outside both boxes, the second on the panel. Clearing ended before each
    // drag keeps the result of an earlier case from passing for a new one.
    const Case cases[] = {{{640, 650}, false}, {At(panel), true}};
    for (const Case& c : cases) {
        source.ended = false;
        drive.Drag(At(slot), c.to);
        ASSERT_TRUE(source.ended);
        EXPECT_EQ(source.overUI, c.overUI) << c.to.x << "," << c.to.y;
        EXPECT_EQ(t.ui.Events().IsPointerOverUI(), c.overUI);
    }
}

// A chat field keeps the keyboard while its send button is pressed; an
// ordinary button takes the selection from it.
TEST_F(EventSystemTest, ANonSelectingButtonLeavesTheFieldFocused) {
    InputField& field = UiBuilder::CreateInputField(t.root, "Chat", {-100, -300}, {400, 40});
    struct Case {
        bool selectsOnPress;
        bool focusedAfter;
    };
    // Each round clicks the field again first, so the focus lost in one round does not affect the
    // next.
    for (Case c : {Case{false, true}, Case{true, false}}) {
        Button& send = UiBuilder::CreateButton(t.root, "Send", "보내기", {200, -300}, {100, 40});
        send.SetSelectsOnPress(c.selectsOnPress);
        int sent = 0;
        send.onClick.AddListener([&] { ++sent; });
        drive.Click(At(field.GetGameObject()));
        ASSERT_TRUE(field.IsFocused());
        drive.Commit("안녕");
        drive.Click(At(send.GetGameObject()));
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(field.IsFocused(), c.focusedAfter) << c.selectsOnPress;
        // The committed text must survive in both rounds, whether or not the press took the focus
        // away.
        EXPECT_EQ(field.Text(), "안녕");
        field.SetText("");
        // The listener refers to this round's sent, so this button must not be clicked after the
        // round ends. The next round puts a new one in the same place.
        send.GetGameObject().SetActive(false);
    }
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerAcrossNestedObjects) {
    GameObject& outer = Box(t.root, "Outer", {0, 0}, {300, 300});
    GameObject& inner = Box(outer, "Inner", {0, 0}, {100, 100});
    outer.AddComponent<Recorder>(log);
    inner.AddComponent<Recorder>(log);
    // 120 units from the centre is inside Outer (half width 150) but outside Inner (half width
    // 50). Moving on to Inner must not exit Outer, since an ancestor of the hit object stays
    // entered; that is why Outer has one enter and one exit in the log.
    drive.Step([&](input::InputState& in) { in.MoveMouse(At(outer) + Vector2{120, 0}); });
    drive.Step([&](input::InputState& in) { in.MoveMouse(At(inner)); });
    drive.Step([&](input::InputState& in) { in.MoveMouse(At(outer) + Vector2{120, 0}); });
    drive.Step([&](input::InputState& in) { in.MoveMouse({1, 1}); });
    EXPECT_EQ(log, (Log{"Outer:enter", "Inner:enter", "Inner:exit", "Outer:exit"}));
}

TEST_F(EventSystemTest, DisabledButtonsIgnoreClicksAndLookDisabled) {
    Button& b = UiBuilder::CreateButton(t.root, "Buy", "구매", {0, 0}, {200, 60});
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    b.SetInteractable(false);
    drive.Click(At(b.GetGameObject()));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.TargetGraphic()->Tint(), b.colors.disabled);

    // A group that is not interactable disables what is under it.
    b.SetInteractable(true);
    // The group sits on the root, so the button is disabled through an ancestor while its own
    // interactable flag is on.
    CanvasGroup& g = t.root.AddComponent<CanvasGroup>();
    g.SetInteractable(false);
    drive.Click(At(b.GetGameObject()));
    EXPECT_EQ(clicks, 0);
    g.SetInteractable(true);
    drive.Click(At(b.GetGameObject()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DragAndDropBetweenTwoElements) {
    GameObject& source = Box(t.root, "Source", {-300, 0}, {100, 100});
    GameObject& target = Box(t.root, "Target", {300, 0}, {100, 100});
    Recorder& src = source.AddComponent<Recorder>(log);
    target.AddComponent<Recorder>(log);
    // The dragged image follows the pointer over the target; pointers pass through it.
    Image& dragImage = UiBuilder::CreateImage(t.root, "DragImage", {0, 0}, {80, 80});
    dragImage.SetRaycastTarget(false);

    drive.Drag(At(source), At(target), 6);
    // Up goes to Source although the pointer is over Target by then, and there is no click because
    // the release lands on another object. Drop comes before end drag, so the target can act on
    // the item before the source finishes.
    EXPECT_EQ(log, (Log{"Source:enter", "Source:down", "Source:exit", "Source:begin drag", "Target:enter", "Source:up",
                        "Target:drop from Source", "Source:end drag"}));
    EXPECT_GE(src.drags, 5);
}

TEST_F(EventSystemTest, DropOnNothingStillEndsTheDrag) {
    GameObject& source = Box(t.root, "Source", {-300, 0}, {100, 100});
    // DragOnly takes no enter, down or up, so the log holds just the two ends of the drag.
    source.AddComponent<DragOnly>(log);
    drive.Drag(At(source), {5, 5}, 3);
    EXPECT_EQ(log, (Log{"Source:begin drag", "Source:end drag"}));
}

TEST_F(EventSystemTest, MovesBelowTheDragThresholdAreAClick) {
    // 9 layout units at scale 1.5 are 13.5 pixels: still no drag.
    UiTestScene big(1920, 1080);
    GameObject& s2 = Box(big.root, "Source", {0, 0}, {100, 100});
    s2.AddComponent<Recorder>(log);
    Vector2 c = UiDriver::CenterOf(s2);
    big.driver.Drag(c, c + Vector2{13.5f, 0}, 3);
    EXPECT_EQ(log, (Log{"Source:enter", "Source:down", "Source:up", "Source:click"}));
    log.clear();
    // The default threshold of 10 units is 15 pixels at this scale, so 15.5 crosses it where 13.5
    // did not. The pointer is still on Source, which therefore receives its own drop, but a press
    // that became a drag gives no click. Enter is missing because the pointer never left Source
    // between the two drags.
    big.driver.Drag(c, c + Vector2{15.5f, 0}, 3);
    EXPECT_EQ(log,
              (Log{"Source:down", "Source:begin drag", "Source:up", "Source:drop from Source", "Source:end drag"}));
}

TEST_F(EventSystemTest, ADragTakenByAParentEndsTheChildsPress) {
    GameObject& list = Box(t.root, "List", {0, 0}, {300, 300});
    list.AddComponent<DragOnly>(log);
    Button& row = UiBuilder::CreateButton(list, "Row", "", {0, 0}, {280, 40});
    int clicks = 0;
    row.onClick.AddListener([&] { ++clicks; });
    // The press goes to Row, the nearest object taking it. Row takes no drags, so the walk upwards
    // hands the drag to List, and Row must then drop its pressed state.
    drive.Drag(At(row.GetGameObject()), At(row.GetGameObject()) + Vector2{0, 100}, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(row.IsPressed());
    EXPECT_EQ(log, (Log{"List:begin drag", "List:end drag"}));
}

TEST_F(EventSystemTest, TwoTouchesAtOnceActOnTwoWidgets) {
    GameObject& left = Box(t.root, "Left", {-300, 0}, {100, 100});
    GameObject& right = Box(t.root, "Right", {300, 0}, {100, 100});
    left.AddComponent<Recorder>(log);
    right.AddComponent<Recorder>(log);
    drive.Step([&](input::InputState& in) {
        // The ids 71 and 72 belong to the input side; the event system reports these fingers as
        // pointers 0 and 1.
        in.TouchDown(71, At(left));
        in.TouchDown(72, At(right));
    });
    EXPECT_TRUE(t.ui.Events().IsPointerOverUI(0));
    EXPECT_TRUE(t.ui.Events().IsPointerOverUI(1));
    EXPECT_FALSE(t.ui.Events().IsPointerOverUI(PointerEventData::kMousePointerId));
    drive.Step([&](input::InputState& in) {
        in.TouchUp(71, At(left));
        in.TouchUp(72, At(right));
    });
    // One finger's events are sent in full before the next finger's, so Left's enter and down
    // precede Right's. A lifted finger no longer hovers, so exit follows its click.
    EXPECT_EQ(log, (Log{"Left:enter", "Left:down #0", "Right:enter", "Right:down #1", "Left:up #0", "Left:click #0",
                        "Left:exit", "Right:up #1", "Right:click #1", "Right:exit"}));
}

TEST_F(EventSystemTest, ATapWithinOneFrameStillClicks) {
    GameObject& box = Box(t.root, "Box", {0, 0}, {100, 100});
    box.AddComponent<Recorder>(log);
    drive.Step([&](input::InputState& in) {
        in.TouchDown(5, At(box));
        in.TouchUp(5, At(box));
    });
    // The finger's end shows a frame after its start, so up, click and exit need further steps.
    drive.Step();
    drive.Step();
    EXPECT_EQ(log, (Log{"Box:enter", "Box:down #0", "Box:up #0", "Box:click #0", "Box:exit"}));
}

TEST_F(EventSystemTest, ASecondFingerDraggingDoesNotDisturbTheFirst) {
    GameObject& stick = Box(t.root, "Stick", {-400, -200}, {200, 200});
    DragOnly& drag = stick.AddComponent<DragOnly>(log);
    Button& skill = UiBuilder::CreateButton(t.root, "Skill", "", {400, -200}, {100, 100});
    int casts = 0;
    skill.onClick.AddListener([&] { ++casts; });
    Vector2 s = At(stick), k = At(skill.GetGameObject());
    drive.Step([&](input::InputState& in) { in.TouchDown(1, s); });
    drive.Step([&](input::InputState& in) {
        // 40 pixels is past the threshold, so the stick is already dragging in the frame in which
        // the second finger goes down.
        in.TouchMove(1, s + Vector2{40, 0});
        in.TouchDown(2, k);
    });
    drive.Step([&](input::InputState& in) {
        in.TouchMove(1, s + Vector2{60, 10});
        in.TouchUp(2, k);
    });
    EXPECT_EQ(casts, 1);
    // The position must be the first finger's, s.x + 60, and not that of the finger lifted in the
    // same frame.
    EXPECT_FLOAT_EQ(drag.last.x, s.x + 60);
    drive.Step([&](input::InputState& in) { in.TouchUp(1, s); });
    EXPECT_EQ(log, (Log{"Stick:begin drag", "Stick:end drag"}));
}

TEST_F(EventSystemTest, PointerOverUserInterface) {
    GameObject& panel = Box(t.root, "Panel", {0, 0}, {300, 300});
    EventSystem& es = t.ui.Events();
    drive.Step([&](input::InputState& in) { in.MoveMouse(At(panel)); });
    EXPECT_TRUE(es.IsPointerOverUI());
    EXPECT_TRUE(es.IsAnyPointerOverUI());
    drive.Step([&](input::InputState& in) { in.MoveMouse({2, 2}); });
    EXPECT_FALSE(es.IsPointerOverUI());

    // A group that lets pointers through is not in the way.
    CanvasGroup& g = panel.AddComponent<CanvasGroup>();
    g.SetBlocksRaycasts(false);
    drive.Step([&](input::InputState& in) { in.MoveMouse(At(panel)); });
    EXPECT_FALSE(es.IsPointerOverUI());
    g.SetBlocksRaycasts(true);

    // Inactive panels are not either.
    panel.SetActive(false);
    // The mouse does not move here, so the hover has to be worked out again even in a frame
    // without input.
    drive.Step();
    EXPECT_FALSE(es.IsPointerOverUI());
    panel.SetActive(true);

    // During a drag of a widget the pointer counts as over the interface anywhere.
    panel.AddComponent<DragOnly>(log);
    // The mouse still rests on the panel's centre from the last move, so the press lands there.
    // The next move leaves the panel, and only the running drag keeps the answer true until the
    // release.
    drive.Step([&](input::InputState& in) { in.PressMouse(0); });
    drive.Step([&](input::InputState& in) { in.MoveMouse({2, 2}); });
    EXPECT_TRUE(es.IsPointerOverUI());
    drive.Step([&](input::InputState& in) { in.ReleaseMouse(0); });
    EXPECT_FALSE(es.IsPointerOverUI());
}

TEST_F(EventSystemTest, WithoutAMouseNothingIsHoveredAtTheCorner) {
    // The box spans -640 to -540 across and -360 to -260 up from the root's centre, which covers
    // the lower left corner of the screen. A mouse that has not reported a position must not be
    // taken for one resting at {0, 0}.
    GameObject& corner = Box(t.root, "Corner", {-590, -310}, {100, 100});
    corner.AddComponent<Recorder>(log);
    drive.Steps(2);
    EXPECT_FALSE(t.ui.Events().IsPointerOverUI());
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, ClippedChildrenCannotBeHitOutsideTheirMask) {
    GameObject& view = Box(t.root, "View", {0, 0}, {200, 200});
    view.AddComponent<RectMask>();
    GameObject& row = Box(view, "Row", {0, 80}, {200, 100});  // the upper 30 units stick out
    // Row reaches from 30 to 130 above the view's centre and the mask ends at 100. So 50 hits Row,
    // while 120 is inside Row's rectangle but clipped away.
    EXPECT_EQ(t.ui.Events().Raycast(At(view) + Vector2{0, 50}), &row);
    EXPECT_EQ(t.ui.Events().Raycast(At(view) + Vector2{0, 120}), nullptr);
}

TEST_F(EventSystemTest, LaterSiblingsAreOnTop) {
    GameObject& a = Box(t.root, "A", {0, 0}, {200, 200});
    GameObject& b = Box(t.root, "B", {50, 0}, {200, 200});
    // A spans -100 to 100 and B -50 to 150, so both cover the root's centre and sibling order
    // alone decides.
    EXPECT_EQ(t.ui.Events().Raycast(At(t.root)), &b);
    a.SetAsLastSibling();
    EXPECT_EQ(t.ui.Events().Raycast(At(t.root)), &a);
}

TEST_F(EventSystemTest, PressingOutsideTheSelectionClearsIt) {
    Button& b = UiBuilder::CreateButton(t.root, "B", "", {0, 0}, {100, 100});
    drive.Click(At(b.GetGameObject()));
    EXPECT_EQ(t.ui.Events().Selected(), &b.GetGameObject());
    EXPECT_TRUE(b.IsSelected());
    // The press on an empty spot clears the selection; no other widget has to take it.
    drive.Click({3, 3});
    EXPECT_EQ(t.ui.Events().Selected(), nullptr);
    EXPECT_FALSE(b.IsSelected());
}

TEST_F(EventSystemTest, AWorldPickTakesDownAndClickOutsideTheInterface) {
    GameObject& preview = t.scene.CreateObject("Preview");
    preview.AddComponent<Recorder>(log);
    // Only points with x below 100 find the object, so the click at 50 reaches it. It gets events
    // as a widget would, yet the pointer still does not count as over the interface.
    t.ui.Events().SetWorldPicker([&](Vector2 p) { return p.x < 100 ? &preview : nullptr; });
    drive.Click({50, 50});
    EXPECT_EQ(log, (Log{"Preview:enter", "Preview:down", "Preview:up", "Preview:click"}));
    EXPECT_FALSE(t.ui.Events().IsPointerOverUI());
}

}  // namespace
}  // namespace engine::ui
