#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

// An on/off widget; a click flips it. Its graphic (the check mark) is shown
// while it is on. In a group, turning one on turns the others off, and a
// group that may not be all off keeps its last one on.
class Toggle : public Selectable, public PointerClickHandler {
public:
    static void DeclareFields(FieldTable& fields);

    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    Graphic* CheckGraphic() const { return graphic.Get(); }
    void SetCheckGraphic(Graphic* g);
    ToggleGroup* Group() const { return group.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn = false;
    Handle<Graphic> graphic;
    Handle<ToggleGroup> group;
};

}  // namespace engine::ui
