#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/ui/LayoutCalculator.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <optional>

namespace engine {
class GameObject;
}

namespace engine::ui {

class RectTransform;

// What layout passes changed: rectangles a group moved or resized, and sizes
// a fitter set. A pass that finds everything where it belongs writes nothing.
struct LayoutStats {
    uint64_t childrenPlaced = 0;
    uint64_t sizesFitted = 0;
};

// Runs the layout of a subtree: first every width (sizes asked bottom-up,
// fitters and groups applied top-down), then every height, so that wrapped
// texts know their width before they tell their height. Under a mask, rows
// of a layout group that lie wholly outside it wait until they scroll in.
// Every pass is worked out afresh (layout inputs are plain fields that give
// no notice of change), but only rectangles that come out different are
// written, so an unchanged tree moves nothing.
class LayoutRebuilder {
public:
    static void Rebuild(RectTransform& root, LayoutStats& stats);
    // The layout sizes of one object from its sources (texts, images, groups,
    // layout elements); unset values read 0.
    static AxisSizes Measure(GameObject& object, int axis);

private:
    // A parent whose group places its children under a mask: its rectangle
    // and screen matrix, worked out once for all of them.
    struct ParentSpace {
        Rect rect;
        Matrix4x4 toScreen;
    };
    static void Apply(GameObject& object, int axis, const std::optional<Rect>& mask, const ParentSpace* placedIn,
                      LayoutStats& stats);
};

}  // namespace engine::ui
