#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

class RectTransform;

// A scroll view: content moved inside a clipping viewport by dragging and by
// the wheel, always kept covering the viewport where it is large enough
// (clamped, no overshoot). Normalised positions run 0..1 over the hidden
// part: vertically 0 shows the bottom, 1 the top.
class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    static void DeclareFields(FieldTable& fields);

    bool horizontal = true;
    bool vertical = true;
    // Layout units per wheel step.
    float scrollSensitivity = 30.0f;
    UiEvent<Vector2> onValueChanged;

    RectTransform* Content() const { return content.Get(); }
    void SetContent(RectTransform* r) { content = r; }
    // The clipping area (a mask is added to it); the scroll view itself when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* r);

    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetAxisPosition(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetAxisPosition(1, v); }

    // Moves the content back inside the limits (run after each layout).
    void ClampContent();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Rect ViewBounds();
    Rect ContentBounds();
    Vector2 ClampOffset();
    void MoveContent(Vector2 viewOffset);
    void SetAxisPosition(int axis, float value);
    void Changed();

    Handle<RectTransform> content, viewport;
    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    Vector2 lastNormalized;
    bool hasLast = false;
};

}  // namespace engine::ui
