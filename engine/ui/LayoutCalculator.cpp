/*
 * Works out rows, columns and grids from plain values, keeping no state. LinearSizes and GridSizes
 * report what a group needs on one axis; Linear and Grid then place the children in a box of given
 * size. Axis 0 is horizontal and 1 vertical, with positions running from the left and the top.
 * Both linear functions take their numbers from ChildSizes, so the size a group asks for agrees
 * with the way it is later shared out.
 */
#include "engine/ui/LayoutCalculator.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::ui {
namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float PaddingOn(const Padding& p, int axis) { return axis == 0 ? p.Horizontal() : p.Vertical(); }
float LeadingPadding(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }

// A controlled child brings its own sizes, with preferred raised to at least min. An uncontrolled
// one counts with its present size and does not flex. Forced expansion gives either kind a
// flexible share of at least 1; for an uncontrolled child that widens its slot, not the child.
AxisSizes ChildSizes(const LinearLayoutSettings& s, const LayoutChild& c, int axis) {
    bool control = axis == 0 ? s.controlWidth : s.controlHeight;
    bool expand = axis == 0 ? s.forceExpandWidth : s.forceExpandHeight;
    AxisSizes r;
    if (control) {
        r = c.axis[axis];
        r.preferred = std::max(r.min, r.preferred);
    } else {
        r.min = r.preferred = Get(c.size, axis);
        r.flexible = 0;
    }
    if (expand) r.flexible = std::max(r.flexible, 1.0f);
    return r;
}

// Offset of a block of the given size (padding excluded) placed by the
// alignment in the group's box.
float StartOffset(const Padding& p, ChildAlignment a, int axis, float groupSize, float required) {
    // A box of 200 with padding 10 and 10 and a block of 100 leaves 80, so a centred block starts
    // at 10 + 40 = 50. When the block is too big the surplus is negative, and a centred block
    // sticks out on both sides.
    float surplus = groupSize - (required + PaddingOn(p, axis));
    return LeadingPadding(p, axis) + surplus * LayoutCalculator::AlignmentOnAxis(a, axis);
}

void SetAxis(Placement& p, int axis, float pos, float size) {
    if (axis == 0) {
        p.x = pos;
        p.width = size;
    } else {
        p.y = pos;
        p.height = size;
    }
}

}  // namespace

// The nine alignments are numbered in rows of three: 5 gives 5 % 3 = 2, so 1.0 (right), and 5 / 3
// = 1, so 0.5 (middle).
float LayoutCalculator::AlignmentOnAxis(ChildAlignment a, int axis) {
    int i = static_cast<int>(a);
    return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

AxisSizes LayoutCalculator::LinearSizes(const LinearLayoutSettings& s, const std::vector<LayoutChild>& children,
                                        int axis) {
    float pad = PaddingOn(s.padding, axis);
    // True for the width of a column and the height of a row, where children lie side by side and
    // the largest one decides instead of the sum.
    bool across = s.vertical != (axis == 1);
    AxisSizes total{pad, pad, 0};
    for (const LayoutChild& c : children) {
        AxisSizes cs = ChildSizes(s, c, axis);
        if (across) {
            total.min = std::max(total.min, cs.min + pad);
            total.preferred = std::max(total.preferred, cs.preferred + pad);
            total.flexible = std::max(total.flexible, cs.flexible);
        } else {
            total.min += cs.min + s.spacing;
            total.preferred += cs.preferred + s.spacing;
            total.flexible += cs.flexible;
        }
    }
    if (!across && !children.empty()) {
        // The loop added a spacing after each child, one too many. With padding 20, spacing 10 and
        // children of 50 and 70: 20 + 60 + 80 - 10 = 150.
        total.min -= s.spacing;
        total.preferred -= s.spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

std::vector<Placement> LayoutCalculator::Linear(const LinearLayoutSettings& s, const std::vector<LayoutChild>& children,
                                                Vector2 groupSize) {
    std::vector<Placement> out(children.size());
    for (int axis = 0; axis < 2; ++axis) {
        float size = Get(groupSize, axis);
        bool control = axis == 0 ? s.controlWidth : s.controlHeight;
        float align = AlignmentOnAxis(s.alignment, axis);
        bool across = s.vertical != (axis == 1);
        if (across) {
            float inner = size - PaddingOn(s.padding, axis);
            for (size_t i = 0; i < children.size(); ++i) {
                AxisSizes cs = ChildSizes(s, children[i], axis);
                // With 180 inside the padding, a child preferring 100 gets 100, or the full 180 if
                // it is flexible. A minimum of 220 wins over both and overflows the box.
                float required = std::clamp(inner, cs.min, std::max(cs.min, cs.flexible > 0 ? size : cs.preferred));
                float start = StartOffset(s.padding, s.alignment, axis, size, required);
                if (control) {
                    SetAxis(out[i], axis, start, required);
                } else {
                    float own = Get(children[i].size, axis);
                    // The child keeps its own size and is aligned within its slot: 100 centred in
                    // 180 moves by 40.
                    SetAxis(out[i], axis, start + (required - own) * align, own);
                }
            }
            continue;
        }
        AxisSizes total = LinearSizes(s, children, axis);
        float pos = LeadingPadding(s.padding, axis);
        float flexMultiplier = 0;
        float surplus = size - total.preferred;
        if (surplus > 0) {
            if (total.flexible == 0) {
                // With nobody to take the surplus, the block moves as a whole. The total includes
                // the padding, which StartOffset adds again, so it is taken off here.
                pos = StartOffset(s.padding, s.alignment, axis, size, total.preferred - PaddingOn(s.padding, axis));
            } else {
                // A surplus of 60 with flexible shares of 1 and 2 gives 20 per share: 20 and 40.
                flexMultiplier = surplus / total.flexible;
            }
        }
        // Short of room, every child shrinks from preferred towards min alike.
        float minMaxLerp = 0;
        // Equal totals would divide by zero. As no child prefers less than its minimum, they also
        // mean that each child's two sizes agree, so 0 is right.
        if (total.min != total.preferred) {
            // A minimum of 100, a preferred size of 200 and a box of 150 give 0.5. With room to
            // spare it stays at 1; below the minimum it stays at 0 and the children run past the
            // box.
            minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
        }
        for (size_t i = 0; i < children.size(); ++i) {
            AxisSizes cs = ChildSizes(s, children[i], axis);
            float childSize = cs.min + (cs.preferred - cs.min) * minMaxLerp + cs.flexible * flexMultiplier;
            if (control) {
                SetAxis(out[i], axis, pos, childSize);
            } else {
                float own = Get(children[i].size, axis);
                SetAxis(out[i], axis, pos + (childSize - own) * align, own);
            }
            // Advances by the slot, not by the child's own size, so uncontrolled children keep
            // their share of the space around them.
            pos += childSize + s.spacing;
        }
    }
    return out;
}

namespace {

// Rounds up: 7 cells in rows of 3 need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

int CellsThatFit(float space, float padding, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    // The last cell needs no spacing after it, so one spacing is added to the room: 300 inside the
    // padding, cells of 90 and spacing 15 give 315 / 105 = 3. The small addend keeps rounding
    // errors from losing an exact fit, and a cell wider than the box still gets a column.
    return std::max(1, static_cast<int>(std::floor((space - padding + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

AxisSizes LayoutCalculator::GridSizes(const GridLayoutSettings& s, int n, int axis, float width) {
    using C = GridLayoutSettings::Constraint;
    int count = std::max(1, s.constraintCount);
    if (axis == 0) {
        int minCols = 1, prefCols = 1;
        if (s.constraint == C::FixedColumnCount) {
            minCols = prefCols = count;
        } else if (s.constraint == C::FixedRowCount) {
            minCols = prefCols = CeilDiv(n, count);
        } else {
            // Without a constraint the preferred shape is close to square: 10 cells ask for 4
            // columns, while the minimum stays at one.
            prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        auto span = [&](int cols) {
            // Three columns of 50 with spacing 5 and padding 20 take 20 + 165 - 5 = 180.
            return s.padding.Horizontal() + (s.cellSize.x + s.spacing.x) * cols - s.spacing.x;
        };
        return {span(minCols), span(prefCols), 0};
    }
    int rows = 0;
    if (s.constraint == C::FixedColumnCount) {
        rows = CeilDiv(n, count);
    } else if (s.constraint == C::FixedRowCount) {
        rows = count;
    } else {
        // Here the height depends on the width, so the width must be final first: 10 cells with 4
        // to a row need 3 rows.
        rows = CeilDiv(n, CellsThatFit(width, s.padding.Horizontal(), s.cellSize.x, s.spacing.x));
    }
    float h = s.padding.Vertical() + (s.cellSize.y + s.spacing.y) * rows - s.spacing.y;
    return {h, h, 0};
}

std::vector<Placement> LayoutCalculator::Grid(const GridLayoutSettings& s, int n, Vector2 groupSize) {
    using C = GridLayoutSettings::Constraint;
    std::vector<Placement> out(static_cast<size_t>(std::max(0, n)));
    // From here on n is at least 1, which the clamps below need for a valid upper bound.
    if (n <= 0) return out;
    int count = std::max(1, s.constraintCount);
    int cellsX = 1, cellsY = 1;
    if (s.constraint == C::FixedColumnCount) {
        cellsX = count;
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (s.constraint == C::FixedRowCount) {
        cellsY = count;
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        cellsX = CellsThatFit(groupSize.x, s.padding.Horizontal(), s.cellSize.x, s.spacing.x);
        cellsY = CellsThatFit(groupSize.y, s.padding.Vertical(), s.cellSize.y, s.spacing.y);
    }
    bool horizontalFirst = s.startAxis == GridLayoutSettings::StartAxis::Horizontal;
    // The number of cells placed along the start axis before the next line begins.
    int perMainAxis = horizontalFirst ? cellsX : cellsY;
    int usedX, usedY;
    if (horizontalFirst) {
        // Counts the cells really occupied, not those there is room for, so that 3 cells in a row
        // with room for 5 are aligned as a block of 3.
        usedX = std::clamp(cellsX, 1, n);
        usedY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        usedY = std::clamp(cellsY, 1, n);
        usedX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    float requiredX = usedX * s.cellSize.x + (usedX - 1) * s.spacing.x;
    float requiredY = usedY * s.cellSize.y + (usedY - 1) * s.spacing.y;
    float startX = StartOffset(s.padding, s.alignment, 0, groupSize.x, requiredX);
    float startY = StartOffset(s.padding, s.alignment, 1, groupSize.y, requiredY);
    int corner = static_cast<int>(s.startCorner);
    // Corners are numbered left before right and top before bottom, so the remainder gives the
    // side and the quotient the edge.
    bool fromRight = corner % 2 == 1, fromBottom = corner / 2 == 1;
    for (int i = 0; i < n; ++i) {
        // With 3 to a row, cell 5 lands in column 2 of row 1; filling by columns swaps the two
        // results.
        int px = horizontalFirst ? i % perMainAxis : i / perMainAxis;
        int py = horizontalFirst ? i / perMainAxis : i % perMainAxis;
        // Mirrored within the occupied block, so column 2 of 3 becomes column 0 and the block
        // itself stays where the alignment put it.
        if (fromRight) px = usedX - 1 - px;
        if (fromBottom) py = usedY - 1 - py;
        Placement& p = out[static_cast<size_t>(i)];
        p.x = startX + (s.cellSize.x + s.spacing.x) * px;
        p.y = startY + (s.cellSize.y + s.spacing.y) * py;
        p.width = s.cellSize.x;
        p.height = s.cellSize.y;
    }
    return out;
}

}  // namespace engine::ui
