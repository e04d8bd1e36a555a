#pragma once

#include <vector>

#include "engine/core/GameObject.h"

// Hierarchy shortcuts.
struct TransformHelpers {
    // Destroys every child object, last child first (at the end of the frame).
    static void RemoveAllChildren(engine::GameObject& object) { object.DestroyAllChildren(); }

    // Sets the enabled flag of every T on the object and its active descendants.
    template <typename T>
    static void EnableComponentsInChildren(engine::GameObject& object, bool enabled) {
        for (T* component : object.GetComponentsInChildren<T>()) component->SetEnabled(enabled);
    }
};
