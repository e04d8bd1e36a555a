/*
 * Turns pointer and selection events into state flags and shows the result as a tint on one
 * graphic. The handlers set hovered, pressed and selected, then call UpdateTint, which picks a
 * single colour by priority. Selection takes a detour: Select only asks the event system, and the
 * flag changes when OnSelect or OnDeselect is called.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Selectable::DeclareFields(FieldTable& f) {
    f.Field("interactable", &Selectable::interactable);
    f.Field("targetGraphic", &Selectable::targetGraphic);
    f.Field("selectOnPress", &Selectable::selectOnPress);
}

void Selectable::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
    // A target that is already set is kept. With no graphic on the object the handle stays empty
    // and UpdateTint does nothing.
    if (!targetGraphic.Get()) targetGraphic = GetGameObject().GetComponent<Graphic>();
}

EventSystem* Selectable::Events() const {
    UiSystem* ui = UiSystem::Of(GetScene());
    return ui ? &ui->Events() : nullptr;
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(GetGameObject()); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep the tint of the last state, as UpdateTint no longer
    // reaches it.
    if (Graphic* old = targetGraphic.Get()) old->SetTint(render::Color::White());
    targetGraphic = graphic;
    UpdateTint();
}

// The first match wins: a selected widget under the pointer shows highlighted, and a disabled one
// shows disabled even while pressed.
void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(colors.disabled);
    else if (pressed)
        g->SetTint(colors.pressed);
    else if (hovered)
        g->SetTint(colors.highlighted);
    else if (selected)
        g->SetTint(colors.selected);
    else
        g->SetTint(colors.normal);
}

// A group above can change interactability without a call to this object, so the tint is worked
// out again on each tick.
void Selectable::Tick() { UpdateTint(); }

void Selectable::OnDisable() {
    // An exit or release may not arrive while disabled, so both flags are dropped here; selected
    // is left as it is.
    hovered = pressed = false;
    UpdateTint();
}

void Selectable::Select() {
    if (EventSystem* es = Events()) es->SetSelected(&GetGameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered = false;
    UpdateTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pressed = true;
    if (selectOnPress) Select();
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Interactability is not tested here, so a widget disabled during a press still lets go of its
    // pressed state.
    if (e.button != 0) return;
    pressed = false;
    UpdateTint();
}

void Selectable::OnSelect() {
    selected = true;
    UpdateTint();
}

void Selectable::OnDeselect() {
    selected = false;
    UpdateTint();
}

}  // namespace engine::ui
