#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutSource.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

// Sizes set by hand for the layout group above (heights set by code, fixed
// row sizes); values below 0 are left to the object's other sources. With
// ignoreLayout the group leaves the object where it is.
class LayoutElement : public Component, public LayoutSource {
public:
    static void DeclareFields(FieldTable& fields);

    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;

    AxisSizes LayoutSizes(int axis) override {
        return axis == 0 ? AxisSizes{minWidth, preferredWidth, flexibleWidth}
                         : AxisSizes{minHeight, preferredHeight, flexibleHeight};
    }
    int LayoutPriority() const override { return 1; }
};

}  // namespace engine::ui
