#include "engine/ui/Toggle.h"

#include "engine/core/FieldTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::DeclareFields(FieldTable& f) {
    Selectable::DeclareFields(f);
    f.Field("isOn", &Toggle::isOn);
    f.Field("graphic", &Toggle::graphic);
    f.Field("group", &Toggle::group);
}

// Authored groups and check marks take effect here (fields are set without
// the setters' side effects).
void Toggle::OnEnable() {
    if (ToggleGroup* g = group.Get()) g->Register(*this);
    ShowGraphic();
}

void Toggle::SetCheckGraphic(Graphic* g) {
    graphic = g;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group.Get()) old->Unregister(*this);
    group = g;
    if (g) {
        g->Register(*this);
        if (isOn) g->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->Unregister(*this);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group.Get();
    // The only toggle on in a group that may not be all off stays on.
    if (!on && g && g->IsActiveAndEnabled() && !g->AllowSwitchOff() && isOn) {
        bool another = false;
        for (Toggle* t : g->Toggles()) another = another || (t != this && t->IsOn());
        if (!another) on = true;
    }
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
    if (on && g && g->IsActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

}  // namespace engine::ui
