/*
 * Scrolls a content rectangle behind a viewport in answer to drags, the wheel and normalised
 * positions set from code. Distances are worked out in the viewport's local space: ContentBounds
 * brings the content there, and MoveContent turns a shift back into a movement in the world. Drags
 * and wheel steps move the content freely first and then pass through ClampContent. That ends in
 * Changed, which tells listeners when the normalised position differs from the last one. The
 * helpers for bounds and movement need a content, so their callers check for it first.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollRect::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void ScrollRect::DeclareFields(FieldTable& f) {
    f.Field("content", &ScrollRect::content);
    f.Field("viewport", &ScrollRect::viewport);
    f.Field("horizontal", &ScrollRect::horizontal);
    f.Field("vertical", &ScrollRect::vertical);
    f.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

void ScrollRect::OnEnable() {
    // DeclareFields exposes the handle itself, so a viewport set that way gets its mask here.
    if (RectTransform* v = viewport.Get()) SetViewport(v);
    if (UiSystem* ui = UiSystem::Of(GetGameObject().GetScene())) ui->Register(*this);
}

void ScrollRect::OnDisable() {
    if (UiSystem* ui = UiSystem::Of(GetGameObject().GetScene())) ui->Unregister(*this);
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    // OnCreate makes sure that the object has this rectangle to fall back on.
    return GetGameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* r) {
    viewport = r;
    if (r && !r->GetGameObject().GetComponent<RectMask>()) r->GetGameObject().AddComponent<RectMask>();
}

Rect ScrollRect::ViewBounds() { return Viewport()->LocalRect(); }

Rect ScrollRect::ContentBounds() {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    auto corners = c->WorldCorners();
    // Starting from the infinities lets the first corner set both ends of the box.
    Vector2 min{INFINITY, INFINITY}, max{-INFINITY, -INFINITY};
    for (const Vector3& w : corners) {
        Vector2 p = v->GetTransform().InverseTransformPoint(w).XY();
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMax(min, max);
}

void ScrollRect::MoveContent(Vector2 viewOffset) {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    const Transform& vt = v->GetTransform();
    // Subtracting two transformed points cancels the viewport's position and leaves its scale and
    // rotation: at a scale of 1.5, a shift of 10 moves the content by 15.
    Vector3 a = vt.TransformPoint({0, 0, 0}), b = vt.TransformPoint({viewOffset.x, viewOffset.y, 0});
    Vector2 worldDelta = (b - a).XY();
    c->SetPosition(c->Position() + worldDelta);
}

Vector2 ScrollRect::ClampOffset() {
    Rect view = ViewBounds(), bounds = ContentBounds();
    Vector2 pivot = content.Get()->Pivot();
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float vmin = axis == 0 ? view.XMin() : view.YMin(), vmax = axis == 0 ? view.XMax() : view.YMax();
        float cmin = axis == 0 ? bounds.XMin() : bounds.YMin(), cmax = axis == 0 ? bounds.XMax() : bounds.YMax();
        // Content smaller than the view stands where its pivot puts it.
        float excess = (vmax - vmin) - (cmax - cmin);
        // Widens the bounds to the size of the view, split by the pivot. With a view of 0 to 100,
        // content of 0 to 60 and a pivot of 1, they become -40 to 60; the shift of 40 then rests
        // the content against the upper edge.
        if (excess > 0) {
            float p = axis == 0 ? pivot.x : pivot.y;
            cmin -= excess * p;
            cmax += excess * (1 - p);
        }
        // A negative toMin is a gap at the low edge, a positive toMax one at the high edge. A view
        // of 0 to 100 over content of 20 to 220 gives a shift of -20. Gaps up to 0.001 are left
        // alone.
        float toMin = vmin - cmin, toMax = vmax - cmax;
        float o = 0;
        if (toMin < -0.001f)
            o = toMin;
        else if (toMax > 0.001f)
            o = toMax;
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

void ScrollRect::ClampContent() {
    if (!content.Get()) return;
    Vector2 o = ClampOffset();
    if (o != Vector2{}) MoveContent(o);
    // Runs even without a move, since a resized content or view changes the normalised position
    // too.
    Changed();
}

Vector2 ScrollRect::NormalizedPosition() {
    if (!content.Get()) return {};
    Rect view = ViewBounds(), bounds = ContentBounds();
    auto axisValue = [&](float vmin, float vsize, float cmin, float csize) {
        // Nothing is hidden here, and the division below would be by zero or a negative size.
        if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
        // A view of 0 to 100 over content of -50 to 250 gives 50 / 200 = 0.25.
        return (vmin - cmin) / (csize - vsize);
    };
    return {axisValue(view.x, view.width, bounds.x, bounds.width),
            axisValue(view.y, view.height, bounds.y, bounds.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each axis ends in its own Changed, so setting both can notify listeners twice.
    SetAxisPosition(0, p.x);
    SetAxisPosition(1, p.y);
}

void ScrollRect::SetAxisPosition(int axis, float value) {
    if (!content.Get()) return;
    Rect view = ViewBounds(), bounds = ContentBounds();
    float hidden = axis == 0 ? bounds.width - view.width : bounds.height - view.height;
    // The inverse of NormalizedPosition: with 200 hidden and a view starting at 0, a value of 0.25
    // puts the content's low edge at -50.
    float wantMin = (axis == 0 ? view.x : view.y) - value * hidden;
    float delta = wantMin - (axis == 0 ? bounds.x : bounds.y);
    if (std::abs(delta) > 0.01f) MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
    Changed();
}

void ScrollRect::Changed() {
    Vector2 now = NormalizedPosition();
    // The first call only records a starting value; listeners are not told.
    bool first = !hasLast;
    if (!first && now == lastNormalized) return;
    // Stored before the listeners run, so one that calls back in without moving anything does not
    // set off another notification.
    lastNormalized = now;
    hasLast = true;
    if (!first) onValueChanged.Invoke(now);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !content.Get()) return;
    // When the pointer cannot be mapped, no drag starts and OnDrag ignores the moves that follow.
    if (!Viewport()->ScreenPointToLocal(e.position, pointerStart)) return;
    contentStart = ContentBounds().Min();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging || e.button != 0 || !content.Get()) return;
    Vector2 local;
    if (!Viewport()->ScreenPointToLocal(e.position, local)) return;
    Vector2 delta = local - pointerStart;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Measured from the start of the drag, not from the last event, so a pointer pulled past the
    // limit must come back by the same distance before the content follows.
    Vector2 want = contentStart + delta;
    MoveContent(want - ContentBounds().Min());
    ClampContent();
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == 0) dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content.Get()) return;
    // Wheel away from the player shows what lies above.
    Vector2 delta;
    // The wheel drives one axis, and x only when vertical is off. At a sensitivity of 30, one
    // positive step moves the content down by 30 units.
    if (vertical)
        delta.y = -e.scrollDelta * scrollSensitivity;
    else if (horizontal)
        delta.x = -e.scrollDelta * scrollSensitivity;
    MoveContent(delta);
    ClampContent();
}

}  // namespace engine::ui
