#pragma once

#include "engine/core/Component.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

// Sizes its own rectangle to what its content asks for (a list's content
// growing with its rows, a label as wide as its text).
class ContentSizeFitter : public Component {
public:
    static void DeclareFields(FieldTable& fields);

    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode Fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
};

}  // namespace engine::ui
