/*
 * Applies the one-on rule over a list of handles, which Toggles() turns into a fresh vector of
 * live pointers. Loops that fire listeners walk that vector, so a listener that adds or removes a
 * toggle does not disturb them. Turning the others off writes their state directly instead of
 * going through Set.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void ToggleGroup::DeclareFields(FieldTable& f) { f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const Handle<Toggle>& h : toggles) {
        if (Toggle* t = h.Get()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::Register(Toggle& t) {
    for (const Handle<Toggle>& h : toggles) {
        if (h.Get() == &t) return;
    }
    toggles.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    // Handles whose toggle is gone are dropped in the same pass, so the list shrinks whenever a
    // toggle leaves.
    std::erase_if(toggles, [&](const Handle<Toggle>& h) { return !h.Get() || h.Get() == &t; });
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles()) {
        if (t->IsOn()) return true;
    }
    return false;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : Toggles()) {
        if (t->IsOn() && t->GetGameObject().ActiveInHierarchy()) return t;
    }
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &on || !t->IsOn()) continue;
        t->isOn = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    // Switching off is allowed for the length of the loop, since otherwise the group would hold on
    // to its last toggle; the caller's setting returns afterwards.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, notify);
    allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = Toggles();
    if (all.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) {
        all.front()->SetIsOn(true);
        return;
    }
    if (Toggle* first = FirstActiveToggle()) NotifyToggleOn(*first, true);
}

}  // namespace engine::ui
