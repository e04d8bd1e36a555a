#pragma once

#include "engine/ui/LayoutCalculator.h"

namespace engine::ui {

// A component with an opinion on its object's layout sizes (texts, images,
// layout groups, layout elements). Values below 0 leave a size to others; of
// several sources the highest priority that sets a value wins, ties take the
// largest value.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual AxisSizes LayoutSizes(int axis) = 0;
    virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine::ui
