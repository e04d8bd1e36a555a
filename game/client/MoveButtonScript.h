#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {
class RectTransform;
}

// The on-screen joystick: while dragged it writes the unit direction of the
// drag to the local player's joystick direction, zero when released. A
// press at the very centre has no direction.
class MoveButtonScript : public engine::Component,
                         public engine::ui::PointerDownHandler,
                         public engine::ui::DragHandler,
                         public engine::ui::PointerUpHandler {
public:
    engine::Handle<engine::ui::RectTransform> bgImg;
    engine::Handle<engine::ui::RectTransform> joystickImg;
    engine::Vector3 inputVector{0.0f, 0.0f, 0.0f};

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};
