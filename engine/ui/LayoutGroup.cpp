#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutGroup::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (GameObject* child : GetGameObject().Children()) {
        if (!child->ActiveInHierarchy()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        LayoutElement* le = child->GetComponent<LayoutElement>();
        if (le && le->Enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

std::vector<LayoutChild> LayoutGroup::Measure(const std::vector<RectTransform*>& children, int axis) const {
    std::vector<LayoutChild> out;
    out.reserve(children.size());
    for (RectTransform* rt : children) {
        LayoutChild c;
        c.size = rt->Size();
        c.axis[axis] = LayoutRebuilder::Measure(rt->GetGameObject(), axis);
        out.push_back(c);
    }
    return out;
}

AxisSizes LayoutGroup::LayoutSizes(int axis) { return Sizes(LayoutChildren(), axis); }

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    std::vector<RectTransform*> children = LayoutChildren();
    std::vector<Placement> placed = Place(children, axis);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& rt = *children[i];
        const Placement& p = placed[i];
        float pos = axis == 0 ? p.x : p.y;
        float size = axis == 0 ? p.width : p.height;
        Vector2 amin = rt.AnchorMin(), amax = rt.AnchorMax(), delta = rt.SizeDelta(), ap = rt.AnchoredPosition();
        Vector2 pivot = rt.Pivot();
        // Anchored at the group's upper-left corner on this axis.
        if (axis == 0) {
            amin.x = amax.x = 0;
            delta.x = size;
            ap.x = pos + size * pivot.x;
        } else {
            amin.y = amax.y = 1;
            delta.y = size;
            ap.y = -pos - size * (1 - pivot.y);
        }
        rt.SetAnchors(amin, amax);
        rt.SetSizeDelta(delta);
        rt.SetAnchoredPosition(ap);
    }
}

AxisSizes LinearLayoutGroup::Sizes(const std::vector<RectTransform*>& children, int axis) {
    return LayoutCalculator::LinearSizes(settings, Measure(children, axis), axis);
}

std::vector<Placement> LinearLayoutGroup::Place(const std::vector<RectTransform*>& children, int axis) {
    Vector2 size = GetGameObject().GetComponent<RectTransform>()->Size();
    return LayoutCalculator::Linear(settings, Measure(children, axis), size);
}

AxisSizes GridLayoutGroup::Sizes(const std::vector<RectTransform*>& children, int axis) {
    float width = GetGameObject().GetComponent<RectTransform>()->Size().x;
    return LayoutCalculator::GridSizes(settings, static_cast<int>(children.size()), axis, width);
}

std::vector<Placement> GridLayoutGroup::Place(const std::vector<RectTransform*>& children, int) {
    Vector2 size = GetGameObject().GetComponent<RectTransform>()->Size();
    return LayoutCalculator::Grid(settings, static_cast<int>(children.size()), size);
}

}  // namespace engine::ui
