/*
 * Answers questions about one frame's input from the InputState passed in. Nothing is remembered
 * between calls, so the results follow the frame that the state currently holds.
 */
#include <cmath>

#include "engine/input/InputState.h"
#include "game/content/Utils.h"

// The first matching key ends the search, and an empty list gives false.
bool Utils::AnyKeyDown(const engine::input::InputState& input, std::span<const engine::input::Key> keys) {
    for (engine::input::Key key : keys)
        if (input.GetKeyDown(key)) return true;
    return false;
}

bool Utils::AnyKeyUp(const engine::input::InputState& input, std::span<const engine::input::Key> keys) {
    for (engine::input::Key key : keys)
        if (input.GetKeyUp(key)) return true;
    return false;
}

bool Utils::AnyKeyPressed(const engine::input::InputState& input, std::span<const engine::input::Key> keys) {
    for (engine::input::Key key : keys)
        if (input.GetKey(key)) return true;
    return false;
}

// The size of the step is dropped: 0.3 and 4.0 both count as 1.
float Utils::GetAxisRawScrollUniversal(const engine::input::InputState& input) {
    float scroll = input.GetAxisRaw("Mouse ScrollWheel");
    if (scroll < 0.0f) return -1.0f;
    if (scroll > 0.0f) return 1.0f;
    return 0.0f;
}

float Utils::GetPinch(const engine::input::InputState& input) {
    if (input.TouchCount() != 2) return 0.0f;
    const engine::input::Touch& a = input.GetTouch(0);
    const engine::input::Touch& b = input.GetTouch(1);
    auto distance = [](float ax, float ay, float bx, float by) {
        float dx = ax - bx;
        float dy = ay - by;
        return std::sqrt(dx * dx + dy * dy);
    };
    float now = distance(a.position.x, a.position.y, b.position.x, b.position.y);
    // The earlier distance is rebuilt from the touch deltas, so no previous frame has to be
    // stored. Spreading from 100 to 160 apart gives 60, and closing gives a negative value.
    float before = distance(a.position.x - a.deltaPosition.x, a.position.y - a.deltaPosition.y,
                            b.position.x - b.deltaPosition.x, b.position.y - b.deltaPosition.y);
    return now - before;
}
