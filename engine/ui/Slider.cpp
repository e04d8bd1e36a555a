/*
 * Keeps a number within a range and maps it to and from positions along one axis. Pointer input
 * becomes a fraction of the area, then a value, and passes through Set, which clamps, stores,
 * redraws and notifies. UpdateVisuals goes the other way, turning the value into anchors for the
 * fill and the handle. Changes of range, direction or rectangles redraw as well, since they alter
 * the picture even when the value stays.
 */
#include "engine/ui/Slider.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::DeclareFields(FieldTable& f) {
    // Without this call the fields of the base, such as interactable, would not be declared for
    // sliders.
    Selectable::DeclareFields(f);
    f.Field("minValue", &Slider::minValue);
    f.Field("maxValue", &Slider::maxValue);
    f.Field("wholeNumbers", &Slider::wholeNumbers);
    f.Field("direction", &Slider::direction);
    f.Field("value", &Slider::value);
    f.Field("fillRect", &Slider::fillRect);
    f.Field("handleRect", &Slider::handleRect);
}

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    Set(value, true);
    // Set returns early when the value is unchanged, yet its place may differ: 5 moves from 0.5 to
    // 0.25 when the range goes from 0..10 to 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction = d;
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The bounds may be given in falling order, while std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
    // Equal bounds would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::SetFillRect(RectTransform* r) {
    fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float n = NormalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        // Only the anchors on the slider's axis change. At n = 0.25 the fill spans 0 to 0.25, or
        // 0.75 to 1 when reversed, with the handle at 0.25 or 0.75.
        Vector2 amin = f->AnchorMin(), amax = f->AnchorMax();
        (axis == 0 ? amin.x : amin.y) = Reversed() ? 1 - n : 0;
        (axis == 0 ? amax.x : amax.y) = Reversed() ? 1 : n;
        f->SetAnchors(amin, amax);
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 amin = h->AnchorMin(), amax = h->AnchorMax();
        float at = Reversed() ? 1 - n : n;
        (axis == 0 ? amin.x : amin.y) = at;
        (axis == 0 ? amax.x : amax.y) = at;
        h->SetAnchors(amin, amax);
    }
}

void Slider::ValueFromPointer(const PointerEventData& e) {
    // The area is the handle's parent, else the fill's parent, else the slider.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area) {
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    }
    if (!area) area = GetGameObject().GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !area->ScreenPointToLocal(e.position, local)) return;
    Rect r = area->LocalRect();
    int axis = Axis();
    float span = axis == 0 ? r.width : r.height;
    // An area without extent gives no fraction, so the value stays as it was.
    if (span <= 0) return;
    // For an area from -200 with width 400, a local x of -100 gives 100/400 = 0.25. Clamping holds
    // the end value when the pointer leaves the area.
    float n = std::clamp(((axis == 0 ? local.x - r.x : local.y - r.y)) / span, 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base runs first, so listeners to the value change already see the slider as pressed.
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) ValueFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Tested on each drag event, so a slider disabled halfway stops following the pointer.
    if (e.button == 0 && IsInteractable()) ValueFromPointer(e);
}

}  // namespace engine::ui
