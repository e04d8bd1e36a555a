/*
 * Works out a widget's rectangle from its anchors, pivot, size delta and anchored position, and
 * keeps the object's transform in step. Sizes are computed afresh up the chain of parent
 * rectangles; what is remembered is the local position last written. Setters of layout values call
 * Sync, change their fields and call Apply: Sync takes over a move made directly on the transform,
 * Apply writes the resulting position. Queries in screen space sync the ancestors first, because
 * they go through the world transform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void RectTransform::DeclareFields(FieldTable& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// The size is the anchors' share of the parent plus sizeDelta: a parent 400 wide, anchors 0 to 1
// and a delta of -10 give 390, and a pivot of 0.5 puts x at -195. Without a parent rectangle the
// size is sizeDelta alone.
Rect RectTransform::LocalRect() const {
    Vector2 parentSize;
    if (RectTransform* p = ParentRect()) parentSize = p->LocalRect().Size();
    Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point anchoredPosition is measured from, in the parent's space. A parent 400 wide with its
// pivot at 0.5 starts at -200, so anchors at 1 give 200.
Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = ParentRect();
    if (!p) return {};
    Rect pr = p->LocalRect();
    Vector2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync(bool chain) {
    if (chain) {
        std::vector<RectTransform*> up;
        for (RectTransform* r = ParentRect(); r; r = r->ParentRect()) up.push_back(r);
        for (auto it = up.rbegin(); it != up.rend(); ++it) (*it)->Sync(false);
    }
    // A transform moved by someone else takes the box along; so does a new
    // one that was put somewhere (instantiated at a point) before the first
    // query. One still at its parent's origin keeps the anchored position.
    Vector2 local = GetTransform().LocalPosition().XY();
    // Comparing with the last written position tells a direct move from a layout change. When the
    // parent grows, local still equals written, so anchoredPosition stays and Apply moves the
    // transform.
    if (written ? local != *written : local != Vector2{}) anchoredPosition = local - AnchorReference();
    Apply();
}

void RectTransform::Apply() {
    Transform& t = GetTransform();
    Vector3 local = t.LocalPosition();
    Vector2 want = AnchorReference() + anchoredPosition;
    if (local.XY() != want) t.SetLocalPosition({want.x, want.y, local.z});
    // Recorded even when the transform already stood there, or the next Sync could take that
    // position for a direct move.
    written = want;
}

Vector2 RectTransform::AnchoredPosition() {
    Sync(false);
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync(false);
    anchoredPosition = v;
    Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Must run before the anchors change: a direct move is turned into an anchored position by the
    // old anchors, and Apply would otherwise overwrite it.
    Sync(false);
    anchorMin = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync(false);
    anchorMax = v;
    Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync(false);
    anchorMin = min;
    anchorMax = max;
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync(false);
    pivot = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync(false);
    sizeDelta = v;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 parentSize;
    if (RectTransform* p = ParentRect()) parentSize = p->LocalRect().Size();
    Vector2 d = sizeDelta;
    // LocalRect solved for sizeDelta: a size of 390 in a parent 400 wide with anchors 0 to 1 gives
    // -10.
    Axis(d, axis) = size - AxisOf(parentSize, axis) * (AxisOf(anchorMax, axis) - AxisOf(anchorMin, axis));
    SetSizeDelta(d);
}

void RectTransform::SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(0, size.x);
    SetSizeWithCurrentAnchors(1, size.y);
}

void RectTransform::Stretch(Vector2 offsetMin, Vector2 offsetMax) {
    Sync(false);
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Offsets (5, 5) and (-5, -40) give a delta of (-10, -45) and a position of (0, -17.5), so a
    // 400x300 parent leaves 390x255.
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = (offsetMin + offsetMax) * 0.5f;
    Apply();
}

std::array<Vector3, 4> RectTransform::WorldCorners() {
    Sync(true);
    Rect r = LocalRect();
    // One walk up the hierarchy for all four corners.
    Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    return {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.x, r.YMax(), 0}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0}), m.MultiplyPoint({r.XMax(), r.y, 0})};
}

// The axis-aligned box around the four corners, so for a rotated widget it is larger than the
// widget itself.
Rect RectTransform::ScreenRect() {
    auto c = WorldCorners();
    Vector2 min{c[0].x, c[0].y}, max = min;
    for (const Vector3& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMax(min, max);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) {
    Sync(true);
    Vector3 s = GetTransform().LossyScale();
    // A scale this close to zero has no usable inverse; local is left untouched.
    if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) return false;
    local = GetTransform().InverseTransformPoint({screen.x, screen.y, 0}).XY();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && LocalRect().Contains(local);
}

Vector2 RectTransform::Position() {
    Sync(true);
    return GetTransform().Position().XY();
}

void RectTransform::SetPosition(Vector2 screen) {
    Sync(true);
    Transform& t = GetTransform();
    t.SetPosition({screen.x, screen.y, t.Position().z});
    // Reads the moved transform back into anchoredPosition, so the new place survives later layout
    // changes.
    Sync(false);
}

}  // namespace engine::ui
