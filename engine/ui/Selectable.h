#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

class EventSystem;
class Graphic;

// Tints of a selectable's target graphic per state.
struct ColorBlock {
    render::Color normal{1, 1, 1, 1};
    render::Color highlighted{0.96f, 0.96f, 0.96f, 1};
    render::Color pressed{0.78f, 0.78f, 0.78f, 1};
    render::Color selected{0.96f, 0.96f, 0.96f, 1};
    render::Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the widgets a player operates: buttons, toggles, sliders,
// dropdowns, text fields. Not interactable (itself, or under a group that is
// not) it ignores the pointer and shows its disabled look.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    static void DeclareFields(FieldTable& fields);

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on);
    bool IsInteractable() const;

    // The graphic tinted by state; the first graphic on the object by default.
    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    ColorBlock colors;

    // Off: pressing it neither selects it nor ends the present selection
    // (a button beside a text field that must keep the keyboard focus).
    bool SelectsOnPress() const { return selectOnPress; }
    void SetSelectsOnPress(bool on) { selectOnPress = on; }

    // Makes this the event system's selected object.
    virtual void Select();
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }
    bool IsSelected() const { return selected; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnCreate() override;
    void Tick() override;
    void OnDisable() override;
    EventSystem* Events() const;
    void UpdateTint();

private:
    Handle<Graphic> targetGraphic;
    bool interactable = true;
    bool selectOnPress = true;
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
};

}  // namespace engine::ui
