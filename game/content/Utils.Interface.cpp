/*
 * Asks the event system about the mouse pointer first and then about the current touches, stopping
 * at the first hit; without touches the mouse alone decides.
 */
#include "game/content/Utils.h"
#include "engine/input/InputState.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"

bool Utils::IsCursorOverUserInterface(const engine::ui::EventSystem& events, const engine::input::InputState& input) {
    if (events.IsPointerOverUI(engine::ui::PointerEventData::kMousePointerId)) return true;
    for (int i = 0; i < input.TouchCount(); ++i)
        if (events.IsPointerOverUI(input.GetTouch(i).fingerId)) return true;
    return false;
}
