#pragma once

#include "engine/core/Vector2.h"

#include <vector>

namespace engine::ui {

// Where a group puts a child's box inside it, in the same nine positions as
// text alignment: Upper/Middle/Lower times Left/Center/Right.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// Sizes on one axis that an element asks of a layout group.
struct AxisSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// A child as a group sees it: its asked sizes per axis (0 horizontal,
// 1 vertical) and its present size, used on axes the group does not control.
struct LayoutChild {
    AxisSizes axis[2];
    Vector2 size;
};

// A child's box as the group places it: offsets from the group's upper-left
// inner corner going right and down, and the size.
struct Placement {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct LinearLayoutSettings {
    bool vertical = true;
    Padding padding;
    float spacing = 0;
    ChildAlignment alignment = ChildAlignment::UpperLeft;
    bool controlWidth = true;
    bool controlHeight = true;
    bool forceExpandWidth = true;
    bool forceExpandHeight = true;
};

struct GridLayoutSettings {
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Padding padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    ChildAlignment alignment = ChildAlignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
};

// The arithmetic of the layout groups, free of any object: the sizes a group
// asks for itself and where it puts its children.
class LayoutCalculator {
public:
    static AxisSizes LinearSizes(const LinearLayoutSettings& s, const std::vector<LayoutChild>& children, int axis);
    static std::vector<Placement> Linear(const LinearLayoutSettings& s, const std::vector<LayoutChild>& children,
                                         Vector2 groupSize);

    // The vertical sizes of a flexible grid depend on the width it has.
    static AxisSizes GridSizes(const GridLayoutSettings& s, int childCount, int axis, float width);
    static std::vector<Placement> Grid(const GridLayoutSettings& s, int childCount, Vector2 groupSize);

    // Fraction of the free space before the child box on an axis: 0, 0.5 or 1.
    static float AlignmentOnAxis(ChildAlignment a, int axis);
};

}  // namespace engine::ui
