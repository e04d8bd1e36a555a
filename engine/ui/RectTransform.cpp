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

Rect RectTransform::RectIn(const std::optional<Rect>& parent) const {
    Vector2 parentSize = parent ? parent->Size() : Vector2{};
    Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::optional<Rect> RectTransform::ParentLocalRect() const {
    if (RectTransform* p = ParentRect()) return p->LocalRect();
    return std::nullopt;
}

Rect RectTransform::LocalRect() const { return RectIn(ParentLocalRect()); }

Vector2 RectTransform::AnchorReference(const std::optional<Rect>& pr) const {
    if (!pr) return {};
    Vector2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {pr->x + pr->width * a.x, pr->y + pr->height * a.y};
}

void RectTransform::Sync(bool chain) {
    if (chain) {
        SyncChain();
    } else {
        SyncIn(ParentLocalRect());
    }
}

Rect RectTransform::SyncChain() {
    std::optional<Rect> parent;
    if (RectTransform* p = ParentRect()) parent = p->SyncChain();
    SyncIn(parent);
    return RectIn(parent);
}

void RectTransform::SyncIn(const std::optional<Rect>& parent) {
    // A transform moved by someone else takes the box along; so does a new
    // one that was put somewhere (instantiated at a point) before the first
    // query. One still at its parent's origin keeps the anchored position.
    Vector2 local = GetTransform().LocalPosition().XY();
    if (written ? local != *written : local != Vector2{}) anchoredPosition = local - AnchorReference(parent);
    Apply(parent);
}

void RectTransform::Apply(const std::optional<Rect>& parent) {
    Transform& t = GetTransform();
    Vector3 local = t.LocalPosition();
    Vector2 want = AnchorReference(parent) + anchoredPosition;
    if (local.XY() != want) t.SetLocalPosition({want.x, want.y, local.z});
    written = want;
}

Vector2 RectTransform::AnchoredPosition() {
    Sync(false);
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchoredPosition = v;
    Apply(parent);
}

void RectTransform::SetLayout(Vector2 min, Vector2 max, Vector2 delta, Vector2 position) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchorMin = min;
    anchorMax = max;
    sizeDelta = delta;
    anchoredPosition = position;
    Apply(parent);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchorMin = v;
    Apply(parent);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchorMax = v;
    Apply(parent);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchorMin = min;
    anchorMax = max;
    Apply(parent);
}

void RectTransform::SetPivot(Vector2 v) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    pivot = v;
    Apply(parent);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    sizeDelta = v;
    Apply(parent);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 parentSize;
    if (RectTransform* p = ParentRect()) parentSize = p->LocalRect().Size();
    Vector2 d = sizeDelta;
    Axis(d, axis) = size - AxisOf(parentSize, axis) * (AxisOf(anchorMax, axis) - AxisOf(anchorMin, axis));
    SetSizeDelta(d);
}

void RectTransform::SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(0, size.x);
    SetSizeWithCurrentAnchors(1, size.y);
}

void RectTransform::Stretch(Vector2 offsetMin, Vector2 offsetMax) {
    std::optional<Rect> parent = ParentLocalRect();
    SyncIn(parent);
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = (offsetMin + offsetMax) * 0.5f;
    Apply(parent);
}

namespace {

std::array<Vector3, 4> Corners(const Matrix4x4& m, const Rect& r) {
    return {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.x, r.YMax(), 0}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0}), m.MultiplyPoint({r.XMax(), r.y, 0})};
}

Rect Bounds(const std::array<Vector3, 4>& c) {
    Vector2 min{c[0].x, c[0].y}, max = min;
    for (const Vector3& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMax(min, max);
}

}  // namespace

std::array<Vector3, 4> RectTransform::WorldCorners() {
    Rect r = SyncChain();
    // One walk up the hierarchy for all four corners.
    return Corners(GetTransform().LocalToWorldMatrix(), r);
}

Rect RectTransform::ScreenRect() { return Bounds(WorldCorners()); }

Rect RectTransform::ScreenRectUnder(const Rect& parentRect, const Matrix4x4& parentToScreen) {
    SyncIn(parentRect);
    return Bounds(Corners(parentToScreen * GetTransform().LocalMatrix(), RectIn(parentRect)));
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) {
    Sync(true);
    Vector3 s = GetTransform().LossyScale();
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
    Sync(false);
}

}  // namespace engine::ui
