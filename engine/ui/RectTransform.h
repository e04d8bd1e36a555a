#pragma once

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Rect.h"

#include <array>
#include <optional>

namespace engine {
class FieldTable;
}

namespace engine::ui {

// The layout rectangle of a widget. Anchors (fractions of the parent's
// rectangle), the anchored position of the pivot relative to the anchors and
// the size delta define the rectangle in the parent's space; the object's
// transform carries the resulting local position (and the scale), so world
// positions of widgets are screen positions.
//
// The anchored position is the truth. Whoever moves the transform directly
// (instantiating at a point, re-parenting in place) is noticed at the next
// query and the anchored position follows.
class RectTransform : public Component {
public:
    static void DeclareFields(FieldTable& fields);

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 SizeDelta() const { return sizeDelta; }
    Vector2 AnchoredPosition();

    // Changing anchors or pivot keeps the anchored position (the box moves).
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // All the layout values at once (what a layout group places).
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);
    // Size on one axis (0 x, 1 y) under the present anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetSize(Vector2 size);
    // Stretches over the parent with the given insets (left, bottom) and (right, top).
    void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});

    // The rectangle in its own space, relative to the pivot.
    Rect LocalRect() const;
    // The same, given the parent's rectangle already worked out (none
    // without a parent rectangle): for a parent asking about many children.
    Rect RectIn(const std::optional<Rect>& parent) const;
    Vector2 Size() const { return LocalRect().Size(); }

    // Screen space (the world of widgets): corners lower-left, upper-left,
    // upper-right, lower-right.
    std::array<Vector3, 4> WorldCorners();
    Rect ScreenRect();
    // The same for one of many children of a parent whose rectangle and
    // local-to-screen matrix are already worked out (the parent synced).
    Rect ScreenRectUnder(const Rect& parentRect, const Matrix4x4& parentToScreen);
    bool ContainsScreenPoint(Vector2 screen);
    // The screen point in this rectangle's space (relative to the pivot);
    // false when it cannot be mapped (a zero scale on the way).
    bool ScreenPointToLocal(Vector2 screen, Vector2& local);
    Vector2 Position();
    void SetPosition(Vector2 screen);

    RectTransform* ParentRect() const;

    // Brings the transform's local position in line with the layout values
    // (this object only; ancestors first when chain is set).
    void Sync(bool chain = false);

private:
    std::optional<Rect> ParentLocalRect() const;
    Vector2 AnchorReference(const std::optional<Rect>& parent) const;
    void SyncIn(const std::optional<Rect>& parent);
    // Syncs the ancestors and this, root first, each from its parent's
    // rectangle just worked out; returns this one's rectangle.
    Rect SyncChain();
    void Apply(const std::optional<Rect>& parent);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;
    // The local position last written to the transform; none before the first.
    std::optional<Vector2> written;
};

}  // namespace engine::ui
