/*
 * Turns a frame's mouse and touch state into events for widgets. Process finds what lies under
 * each pointer, updates the hover, then takes presses through Press, Move and Release; the
 * selected object gets its update last. Press state is kept per pointer and button, hover state
 * per pointer, and both last from frame to frame until the pointer is gone. They hold handles that
 * are read again between steps, since a handler may destroy an object that a later step would use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/EventDispatch.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <set>

namespace engine::ui {
namespace {

// Finds the topmost object at a point by going against the drawing order: the last child first,
// and children before the object's own graphics.
GameObject* HitTree(GameObject& object, Vector2 screen) {
    if (!object.ActiveInHierarchy()) return nullptr;
    // Outside an enabled mask the whole subtree is passed over, so a row scrolled out of its list
    // can't be hit.
    if (RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
        RectTransform* rt = object.GetComponent<RectTransform>();
        if (rt && !rt->ContainsScreenPoint(screen)) return nullptr;
    }
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = HitTree(**it, screen)) return hit;
    }
    for (Graphic* g : object.GetComponents<Graphic>()) {
        // A graphic that fails one of these tests lets the search go on to what lies beneath it.
        if (g->Enabled() && g->RaycastTarget() && g->IsHit(screen) && CanvasGroup::EffectiveBlocksRaycasts(object)) {
            return &object;
        }
    }
    return nullptr;
}

// Runs from the object up to its root. Null gives an empty chain, which lets UpdateHover treat
// coming from nothing or going to nothing like any other move.
std::vector<GameObject*> Chain(GameObject* o) {
    std::vector<GameObject*> out;
    for (; o; o = o->Parent()) out.push_back(o);
    return out;
}

}  // namespace

GameObject* EventSystem::Raycast(Vector2 screen) const {
    // Higher orders first; of equal ones the later made, which draws on top.
    std::vector<Canvas*> order = canvases.InDrawingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (GameObject* hit = HitTree((*it)->GetGameObject(), screen)) return hit;
    }
    return nullptr;
}

// An object from the world picker is a hit like any other, but overUI stays false for it.
GameObject* EventSystem::Hit(Vector2 screen, bool& overUI) const {
    GameObject* hit = Raycast(screen);
    overUI = hit != nullptr;
    if (!hit && worldPicker) hit = worldPicker(screen);
    return hit;
}

// The threshold is in layout units and follows the first canvas: 10 units at scale 1.5 are 15
// pixels. Without a canvas, units count as pixels.
float EventSystem::ThresholdPixels() const {
    float scale = 1.0f;
    if (!canvases.Canvases().empty()) scale = canvases.Canvases().front()->ScaleFactor();
    return dragThreshold * scale;
}

// A snapshot of the pointer as it is now: handlers see the press, drag and dragging values from
// the moment of this call, even if the state changes afterwards.
PointerEventData EventSystem::MakeData(const PointerState& s, GameObject* current, Vector2 delta) const {
    PointerEventData e;
    e.pointerId = s.pointerId;
    e.button = s.button;
    e.position = s.position;
    e.delta = delta;
    e.pressPosition = s.pressPosition;
    e.dragging = s.dragging;
    e.pointerPress = s.press.Get();
    e.rawPointerPress = s.rawPress.Get();
    e.pointerDrag = s.drag.Get();
    e.pointerCurrentRaycast = current;
    auto h = hovers.find(s.pointerId);
    if (h != hovers.end()) e.pointerEnter = h->second.entered.Get();
    return e;
}

void EventSystem::UpdateHover(int pointerId, GameObject* target, Vector2 position) {
    HoverState& h = hovers[pointerId];
    GameObject* old = h.entered.Get();
    if (old == target) return;
    std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(target);
    // Moving from Window/A/Icon to Window/B exits Icon and A and enters B; Window is in both
    // chains and hears nothing.
    std::set<GameObject*> inNew(newChain.begin(), newChain.end()), inOld(oldChain.begin(), oldChain.end());
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = position;
    e.pointerCurrentRaycast = target;
    // Recorded before any handler runs, so event data made from now on names the new object.
    h.entered = target;
    // Exits from the object left upwards, then enters from the new one upwards,
    // both stopping at the part the two chains share.
    for (GameObject* o : oldChain) {
        if (inNew.count(o)) break;
        EventDispatch::Execute<PointerExitHandler>(o, [&](PointerExitHandler& x) { x.OnPointerExit(e); });
    }
    e.pointerEnter = target;
    for (GameObject* o : newChain) {
        if (inOld.count(o)) break;
        EventDispatch::Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
    }
}

void EventSystem::Press(PointerState& s, GameObject* hit, Vector2 position) {
    s.pressed = true;
    s.dragging = false;
    s.eligibleForClick = true;
    s.position = s.pressPosition = position;
    s.rawPress = hit;

    // A press outside the selected object's selectable clears the selection,
    // unless it presses a selectable that leaves the selection alone (a chat
    // "send" button keeps the field focused).
    GameObject* taker = EventDispatch::FindTaker<SelectHandler>(hit);
    Selectable* pressedSelectable = taker ? taker->GetComponent<Selectable>() : nullptr;
    if (taker != selected.Get() && (!pressedSelectable || pressedSelectable->SelectsOnPress())) SetSelected(nullptr);

    // Cleared before the event data is made, so the down handlers don't see the object of an
    // earlier press.
    s.press = nullptr;
    // Chosen at the press and kept until the release. It may be an ancestor of the pressed object,
    // such as a scrolling list around a button.
    s.drag = EventDispatch::FindTaker<DragHandler>(hit);
    PointerEventData e = MakeData(s, hit, {});
    GameObject* pressed =
        EventDispatch::ExecuteHierarchy<PointerDownHandler>(hit, [&](PointerDownHandler& x) { x.OnPointerDown(e); });
    // An object that takes clicks but not presses is still remembered, as Release clicks only the
    // remembered object.
    if (!pressed) pressed = EventDispatch::FindTaker<PointerClickHandler>(hit);
    s.press = pressed;
}

void EventSystem::Move(PointerState& s, GameObject* hit, Vector2 position, Vector2 delta) {
    s.position = position;
    GameObject* drag = s.drag.Get();
    // With nothing to drag, the distance doesn't matter: the press stays eligible for a click
    // however far the pointer wanders.
    if (!drag) return;
    // Measured from the press point, not from the last frame: with a threshold of 10 pixels, steps
    // of 4 in one direction start the drag on the third, at 12.
    if (!s.dragging && Vector2::Distance(s.pressPosition, position) >= ThresholdPixels()) {
        s.dragging = true;
        PointerEventData e = MakeData(s, hit, delta);
        EventDispatch::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& x) { x.OnBeginDrag(e); });
        // A drag taken by another object than the pressed one ends the press.
        GameObject* press = s.press.Get();
        if (press && press != drag) {
            EventDispatch::Execute<PointerUpHandler>(press, [&](PointerUpHandler& x) { x.OnPointerUp(e); });
            s.press = nullptr;
        }
        // Holds even when the pressed object is itself the one dragged, so a drag doesn't end in a
        // click.
        s.eligibleForClick = false;
    }
    // Also runs in the frame the drag began, so the movement that crossed the threshold is
    // delivered too. The handle is read again because OnBeginDrag may have destroyed the object.
    if (s.dragging && delta != Vector2{}) {
        PointerEventData e = MakeData(s, hit, delta);
        EventDispatch::Execute<DragHandler>(s.drag.Get(), [&](DragHandler& x) { x.OnDrag(e); });
    }
}

void EventSystem::Release(PointerState& s, GameObject* hit, Vector2 delta) {
    // Made before dragging is cleared below, so the up, click, drop and end handlers can still
    // read from the event that this was a drag.
    PointerEventData e = MakeData(s, hit, delta);
    GameObject* press = s.press.Get();
    // The pressed object hears the release wherever the pointer is now; only the click asks what
    // lies under it.
    EventDispatch::Execute<PointerUpHandler>(press, [&](PointerUpHandler& x) { x.OnPointerUp(e); });
    // The nearest click taker under the release must be the pressed object itself. If a child took
    // the press and only its parent takes clicks, no click follows.
    if (press && s.eligibleForClick && EventDispatch::FindTaker<PointerClickHandler>(hit) == press) {
        EventDispatch::Execute<PointerClickHandler>(press, [&](PointerClickHandler& x) { x.OnPointerClick(e); });
    }
    // The drag is over before its handlers hear of it: asked whether the
    // pointer is over the interface, they get where it was released.
    bool wasDragging = s.dragging;
    s.dragging = false;
    if (wasDragging) {
        // The target hears the drop before the source hears the end of its drag.
        EventDispatch::ExecuteHierarchy<DropHandler>(hit, [&](DropHandler& x) { x.OnDrop(e); });
        EventDispatch::Execute<EndDragHandler>(s.drag.Get(), [&](EndDragHandler& x) { x.OnEndDrag(e); });
    }
    s.pressed = false;
    s.eligibleForClick = false;
    s.press = nullptr;
    s.rawPress = nullptr;
    s.drag = nullptr;
}

void EventSystem::Process(const input::InputState& input) {
    constexpr int mouse = PointerEventData::kMousePointerId;
    std::set<int> seen;

    // Without a mouse its id is not marked as seen, so its press and hover state is dropped at the
    // end.
    if (input.HasMouse()) {
        seen.insert(mouse);
        Vector2 pos = input.MousePosition(), delta = input.MouseDelta();
        bool overUI = false;
        GameObject* hit = Hit(pos, overUI);
        hovers[mouse].overUI = overUI;
        UpdateHover(mouse, hit, pos);
        // Each button has its own press state, while the hover is shared. Down, move and up are
        // handled in that order, so a press and release within one frame still gives a full click.
        for (int b = 0; b < input::InputState::kMouseButtons; ++b) {
            PointerState& s = pointers[{mouse, b}];
            s.pointerId = mouse;
            s.button = b;
            if (input.GetMouseButtonDown(b)) {
                // Pressed where the button went down: a press and release
                // within one frame must not press what lies under the release.
                Vector2 at = input.MousePressPosition(b);
                bool ignored = false;
                Press(s, at == pos ? hit : Hit(at, ignored), at);
            }
            if (s.pressed) Move(s, hit, pos, delta);
            if (input.GetMouseButtonUp(b) && s.pressed) Release(s, hit, delta);
        }
        // Goes by what is under the pointer now, whether or not a button is held.
        if (input.ScrollDelta() != 0) {
            PointerEventData e;
            e.pointerId = mouse;
            e.position = pos;
            e.scrollDelta = input.ScrollDelta();
            e.pointerCurrentRaycast = hit;
            EventDispatch::ExecuteHierarchy<ScrollHandler>(hit, [&](ScrollHandler& x) { x.OnScroll(e); });
        }
    }

    for (int i = 0; i < input.TouchCount(); ++i) {
        const input::Touch& t = input.GetTouch(i);
        seen.insert(t.fingerId);
        bool overUI = false;
        GameObject* hit = Hit(t.position, overUI);
        hovers[t.fingerId].overUI = overUI;
        PointerState& s = pointers[{t.fingerId, 0}];
        s.pointerId = t.fingerId;
        s.button = 0;
        // A finger that landed and moved within one frame is pressed at its landing point and then
        // moved the whole way at once. The rest of the loop is skipped, so its release comes with
        // a later phase.
        if (t.phase == input::TouchPhase::Began) {
            UpdateHover(t.fingerId, hit, t.position);
            // As for the mouse: pressed where the finger went down.
            bool ignored = false;
            Press(s, t.pressPosition == t.position ? hit : Hit(t.pressPosition, ignored), t.pressPosition);
            if (t.position != t.pressPosition) Move(s, hit, t.position, t.position - t.pressPosition);
            continue;
        }
        UpdateHover(t.fingerId, hit, t.position);
        if (s.pressed) Move(s, hit, t.position, t.deltaPosition);
        if (t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled) {
            if (s.pressed) Release(s, hit, t.deltaPosition);
            // A lifted finger hovers over nothing, so the objects it was on hear their exit before
            // its state is erased.
            UpdateHover(t.fingerId, nullptr, t.position);
        }
    }

    // Pointers that are gone (lifted fingers) leave their state behind them.
    std::erase_if(pointers, [&](const auto& kv) { return !seen.count(kv.first.first); });
    std::erase_if(hovers, [&](const auto& kv) { return !seen.count(kv.first); });

    // Comes after the pointers, so a selection changed by this frame's press already counts.
    if (GameObject* s = selected.Get()) {
        EventDispatch::Execute<UpdateSelectedHandler>(s, [](UpdateSelectedHandler& x) { x.OnUpdateSelected(); });
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto h = hovers.find(pointerId);
    if (h != hovers.end() && h->second.overUI) return true;
    // A drag that started on the interface still counts after the pointer has left it, so the
    // world doesn't take it over halfway. Dragged objects outside a canvas don't count.
    for (const auto& [key, s] : pointers) {
        if (key.first != pointerId || !s.dragging) continue;
        GameObject* d = s.drag.Get();
        if (d && d->GetComponentInParent<Canvas>()) return true;
    }
    return false;
}

bool EventSystem::IsAnyPointerOverUI() const {
    for (const auto& [id, h] : hovers) {
        if (IsPointerOverUI(id)) return true;
    }
    return false;
}

void EventSystem::SetSelected(GameObject* object) {
    // Calls made from within OnDeselect or OnSelect are ignored, which keeps two handlers from
    // passing the selection back and forth without end.
    if (selecting || object == selected.Get()) return;
    selecting = true;
    GameObject* old = selected.Get();
    // The old object hears first, while it is still the selected one; the new one is stored before
    // its OnSelect. Null only clears the selection.
    EventDispatch::Execute<DeselectHandler>(old, [](DeselectHandler& x) { x.OnDeselect(); });
    selected = object;
    EventDispatch::Execute<SelectHandler>(object, [](SelectHandler& x) { x.OnSelect(); });
    selecting = false;
}

}  // namespace engine::ui
