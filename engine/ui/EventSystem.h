#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerEventData.h"

#include <functional>
#include <map>
#include <utility>

namespace engine {
class GameObject;
}

namespace engine::input {
class InputState;
}

namespace engine::ui {

class Canvas;
class CanvasRegistry;

// Turns the frame's mouse and touches into pointer events on widgets, keeps
// the selection (keyboard focus) and answers whether a pointer is over the
// interface. Each touch is its own pointer, by its small finger id; the
// mouse is pointer kMousePointerId with a press state per button.
//
// Per pointer and button: down goes to the nearest object taking it (else
// the nearest taking clicks); moving the pressed pointer by the drag
// threshold begins a drag on the nearest object taking drags; release sends
// up to the pressed object, click when the release lands on the same
// clickable, then drop to the nearest drop taker under the pointer, then end
// drag to the dragged object.
class EventSystem {
public:
    explicit EventSystem(const CanvasRegistry& canvases) : canvases(canvases) {}

    void Process(const input::InputState& input);

    // The topmost pointer target of the interface under a screen point.
    GameObject* Raycast(Vector2 screen) const;

    // Over a pointer target, or dragging a widget. The mouse by default.
    bool IsPointerOverUI(int pointerId = PointerEventData::kMousePointerId) const;
    // The mouse or any touch.
    bool IsAnyPointerOverUI() const;

    GameObject* Selected() const { return selected.Get(); }
    // Deselects the old object (its deselect handlers) and selects the new one.
    void SetSelected(GameObject* object);

    // In layout units; scaled by the canvas to screen pixels.
    float DragThreshold() const { return dragThreshold; }
    void SetDragThreshold(float units) { dragThreshold = units; }

    // Without a widget under the pointer, this finds a world object to take
    // down and click (e.g. a camera pick); it does not count as interface.
    using WorldPicker = std::function<GameObject*(Vector2 screen)>;
    void SetWorldPicker(WorldPicker picker) { worldPicker = std::move(picker); }

private:
    struct PointerState {
        int pointerId = 0;
        int button = 0;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vector2 position;
        Vector2 pressPosition;
        Handle<GameObject> press, rawPress, drag;
    };
    struct HoverState {
        Handle<GameObject> entered;
        bool overUI = false;
        bool seen = false;
    };

    GameObject* Hit(Vector2 screen, bool& overUI) const;
    PointerEventData MakeData(const PointerState& s, GameObject* current, Vector2 delta) const;
    void UpdateHover(int pointerId, GameObject* target, Vector2 position);
    void Press(PointerState& s, GameObject* hit, Vector2 position);
    void Move(PointerState& s, GameObject* hit, Vector2 position, Vector2 delta);
    void Release(PointerState& s, GameObject* hit, Vector2 delta);
    float ThresholdPixels() const;

    const CanvasRegistry& canvases;
    std::map<std::pair<int, int>, PointerState> pointers;
    std::map<int, HoverState> hovers;
    Handle<GameObject> selected;
    bool selecting = false;
    float dragThreshold = 10.0f;
    WorldPicker worldPicker;
};

}  // namespace engine::ui
