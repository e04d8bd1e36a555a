/*
 * Lays out a widget subtree in two complete walks, one for axis 0 (x) and then one for axis 1 (y).
 * Within a walk an object takes its fitted size first, then its enabled layout groups place the
 * children, and only after that are the children visited, so they build on what the parent has
 * set. The mask rectangle narrows on the way down, and a child placed wholly outside it drops out
 * with its whole subtree. The caller's LayoutStats collects the sizes changed and children placed
 * over both walks.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSource.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>

namespace engine::ui {
namespace {

// Holds the winning offer for one size. Offers of 10 at priority 0, then 5 and 8 at priority 1,
// leave 8: the higher priority replaces the 10, and the tie takes the larger value.
struct Pick {
    float value = -1;
    int priority = INT_MIN;
    void Offer(float v, int p) {
        // Leaves before the priority is looked at, so an unset value of high priority does not
        // block a set one of lower priority.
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
        // The three sizes are picked independently, so the minimum may come from one component and
        // the preferred size from another.
        min.Offer(s.min, p);
        preferred.Offer(s.preferred, p);
        flexible.Offer(s.flexible, p);
    }
    AxisSizes out{min.Or0(), preferred.Or0(), flexible.Or0()};
    // Separate picks can contradict each other: a minimum of 50 with a preferred size of 30 gives
    // 50 for both.
    out.preferred = std::max(out.min, out.preferred);
    return out;
}

void LayoutRebuilder::Apply(GameObject& object, int axis, const std::optional<Rect>& mask, const ParentSpace* placedIn,
                            LayoutStats& stats) {
    if (!object.ActiveInHierarchy()) return;
    RectTransform* rt = object.GetComponent<RectTransform>();
    // Under a mask, a row of a layout group wholly outside it is laid out
    // when it shows. Only this pass's axis is fresh (its group has just
    // placed it along it), so only that axis decides.
    if (mask && rt && placedIn && !LayoutGroup::IgnoresLayout(object)) {
        Rect r = rt->ScreenRectUnder(placedIn->rect, placedIn->toScreen);
        // Touching edges count as outside: with a mask from x 0 to 100, a row starting at 100 is
        // skipped.
        bool outside =
            axis == 0 ? r.x >= mask->XMax() || r.XMax() <= mask->x : r.y >= mask->YMax() || r.YMax() <= mask->y;
        if (outside) return;
    }
    ContentSizeFitter* fitter = object.GetComponent<ContentSizeFitter>();
    if (rt && fitter && fitter->Enabled() && fitter->Fit(axis) != ContentSizeFitter::FitMode::Unconstrained) {
        AxisSizes s = Measure(object, axis);
        float want = fitter->Fit(axis) == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred;
        float have = axis == 0 ? rt->Size().x : rt->Size().y;
        if (have != want) {
            rt->SetSizeWithCurrentAnchors(axis, want);
            ++stats.sizesFitted;
        }
    }
    bool places = false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* group = dynamic_cast<LayoutGroup*>(&object.ComponentAt(i));
        if (!group || !group->Enabled()) continue;
        places = true;
        stats.childrenPlaced += group->SetChildrenAlongAxis(axis);
    }
    std::optional<Rect> childMask = mask;
    if (RectMask* m = object.GetComponent<RectMask>(); m && m->Enabled() && rt) {
        Rect r = rt->ScreenRect();
        if (mask) {
            float x0 = std::max(r.x, mask->x), y0 = std::max(r.y, mask->y);
            float x1 = std::min(r.XMax(), mask->XMax()), y1 = std::min(r.YMax(), mask->YMax());
            // Masks that do not overlap give a zero size here, not a negative one.
            r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        childMask = r;
    }
    std::optional<ParentSpace> space;
    // Worked out once for all children, after the groups have placed them. Without a placing group
    // or a mask the children get a null space and are not tested against the mask.
    if (places && childMask && rt) {
        // The matrix read next depends on the ancestors' transforms, so they must be synced first.
        rt->Sync(true);
        space = ParentSpace{rt->LocalRect(), object.GetTransform().LocalToWorldMatrix()};
    }
    for (GameObject* child : object.Children()) Apply(*child, axis, childMask, space ? &*space : nullptr, stats);
}

void LayoutRebuilder::Rebuild(RectTransform& root, LayoutStats& stats) {
    Apply(root.GetGameObject(), 0, std::nullopt, nullptr, stats);
    Apply(root.GetGameObject(), 1, std::nullopt, nullptr, stats);
}

}  // namespace engine::ui
