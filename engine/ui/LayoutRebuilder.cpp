#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSource.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>

namespace engine::ui {
namespace {

struct Pick {
    float value = -1;
    int priority = INT_MIN;
    void Offer(float v, int p) {
        if (v < 0) return;
        if (p > priority) {
            value = v;
            priority = p;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    float Or0() const { return value < 0 ? 0 : value; }
};

}  // namespace

AxisSizes LayoutRebuilder::Measure(GameObject& object, int axis) {
    Pick min, preferred, flexible;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        auto* source = dynamic_cast<LayoutSource*>(&c);
        if (!source || !c.Enabled()) continue;
        AxisSizes s = source->LayoutSizes(axis);
        int p = source->LayoutPriority();
        min.Offer(s.min, p);
        preferred.Offer(s.preferred, p);
        flexible.Offer(s.flexible, p);
    }
    AxisSizes out{min.Or0(), preferred.Or0(), flexible.Or0()};
    out.preferred = std::max(out.min, out.preferred);
    return out;
}

void LayoutRebuilder::Apply(GameObject& object, int axis) {
    if (!object.ActiveInHierarchy()) return;
    RectTransform* rt = object.GetComponent<RectTransform>();
    ContentSizeFitter* fitter = object.GetComponent<ContentSizeFitter>();
    if (rt && fitter && fitter->Enabled() && fitter->Fit(axis) != ContentSizeFitter::FitMode::Unconstrained) {
        AxisSizes s = Measure(object, axis);
        rt->SetSizeWithCurrentAnchors(axis, fitter->Fit(axis) == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred);
    }
    for (LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
        if (group->Enabled()) group->SetChildrenAlongAxis(axis);
    }
    for (GameObject* child : object.Children()) Apply(*child, axis);
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
    Apply(root.GetGameObject(), 0);
    Apply(root.GetGameObject(), 1);
}

}  // namespace engine::ui
