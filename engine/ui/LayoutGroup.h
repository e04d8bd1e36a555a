#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutCalculator.h"
#include "engine/ui/LayoutSource.h"

#include <vector>

namespace engine {
class FieldTable;
}

namespace engine::ui {

class RectTransform;

// Places its active children (those not ignoring layout) in its rectangle
// and asks for the size that holds them. Children are placed from the
// upper-left corner; their anchors move there.
class LayoutGroup : public Component, public LayoutSource {
public:
    AxisSizes LayoutSizes(int axis) override;
    // Places the children along one axis (0 horizontal, 1 vertical).
    void SetChildrenAlongAxis(int axis);
    // Whether an enabled group on the object's parent places it.
    static bool PlacesChild(const GameObject& object);

protected:
    void OnCreate() override;
    std::vector<RectTransform*> LayoutChildren() const;
    std::vector<LayoutChild> Measure(const std::vector<RectTransform*>& children, int axis) const;
    virtual AxisSizes Sizes(const std::vector<RectTransform*>& children, int axis) = 0;
    virtual std::vector<Placement> Place(const std::vector<RectTransform*>& children, int axis) = 0;
};

// Rows (horizontal) or columns (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    static void DeclareFields(FieldTable& fields);

    LinearLayoutSettings settings;

protected:
    explicit LinearLayoutGroup(bool vertical) { settings.vertical = vertical; }
    AxisSizes Sizes(const std::vector<RectTransform*>& children, int axis) override;
    std::vector<Placement> Place(const std::vector<RectTransform*>& children, int axis) override;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

// Cells of one size in rows or columns.
class GridLayoutGroup : public LayoutGroup {
public:
    static void DeclareFields(FieldTable& fields);

    GridLayoutSettings settings;

protected:
    AxisSizes Sizes(const std::vector<RectTransform*>& children, int axis) override;
    std::vector<Placement> Place(const std::vector<RectTransform*>& children, int axis) override;
};

}  // namespace engine::ui
