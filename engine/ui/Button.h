#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A clickable widget: a left click (or tap) while interactable runs onClick.
class Button : public Selectable, public PointerClickHandler {
public:
    static void DeclareFields(FieldTable& fields) { Selectable::DeclareFields(fields); }

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine::ui
