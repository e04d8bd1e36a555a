#pragma once

#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// What a pointer event tells its handler. Objects are valid during the call;
// keep a Handle to hold on to one.
struct PointerEventData {
    // The mouse has one fixed id; touches have small ids from 0 up.
    static constexpr int kMousePointerId = 1000;

    int pointerId = kMousePointerId;
    int button = 0;         // 0 left, 1 right, 2 middle; touches are 0
    Vector2 position;       // screen pixels, y up
    Vector2 delta;          // movement since the previous frame
    Vector2 pressPosition;  // where the press went down
    float scrollDelta = 0;  // wheel steps
    bool dragging = false;

    GameObject* pointerEnter = nullptr;           // the object under the pointer when entered
    GameObject* pointerPress = nullptr;           // the object that took the press
    GameObject* rawPointerPress = nullptr;        // the object hit by the press
    GameObject* pointerDrag = nullptr;            // the object being dragged
    GameObject* pointerCurrentRaycast = nullptr;  // the pointer target under the pointer now
};

}  // namespace engine::ui
