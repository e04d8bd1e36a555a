#pragma once

#include "engine/ui/LayoutCalculator.h"
#include "engine/ui/Rect.h"

#include <optional>

namespace engine {
class GameObject;
}

namespace engine::ui {

class RectTransform;

// Runs the layout of a subtree: first every width (sizes asked bottom-up,
// fitters and groups applied top-down), then every height, so that wrapped
// texts know their width before they tell their height. Under a mask, rows
// of a layout group that lie wholly outside it wait until they scroll in.
class LayoutRebuilder {
public:
    static void Rebuild(RectTransform& root);
    // The layout sizes of one object from its sources (texts, images, groups,
    // layout elements); unset values read 0.
    static AxisSizes Measure(GameObject& object, int axis);

private:
    static void Apply(GameObject& object, int axis, const std::optional<Rect>& mask);
};

}  // namespace engine::ui
