/*
 * Connects the layout arithmetic to live objects. A group collects the children that take part,
 * measures them on one axis, lets LayoutCalculator work out sizes or placements, and writes the
 * result into the children's RectTransforms. The base class does the collecting and writing, while
 * the linear and grid groups supply Sizes and Place. Work goes one axis at a time, and because the
 * group's own present size is an input, that size has to be set before its children are placed.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"

namespace engine::ui {

namespace {

// A field of a group's settings record.
template <class G, class S, class V>
void SettingsField(FieldTable& f, const char* name, S G::*settings, V S::*member) {
    // The two member pointers chain from group to settings record to value, and the lambdas copy
    // them, so they outlive this call. Reading JSON writes straight into the group's record.
    f.Custom<G>(
        name, [settings, member](G& g, const nlohmann::json& j) { j.get_to(g.*settings.*member); },
        [settings, member](const G& g) { return nlohmann::json(g.*settings.*member); });
}

}  // namespace

// The record's vertical flag is not declared as a field: the constructors of the horizontal and
// vertical groups fix it.
void LinearLayoutGroup::DeclareFields(FieldTable& f) {
    using L = LinearLayoutGroup;
    using S = LinearLayoutSettings;
    SettingsField(f, "padding", &L::settings, &S::padding);
    SettingsField(f, "spacing", &L::settings, &S::spacing);
    SettingsField(f, "childAlignment", &L::settings, &S::alignment);
    SettingsField(f, "childControlWidth", &L::settings, &S::controlWidth);
    SettingsField(f, "childControlHeight", &L::settings, &S::controlHeight);
    SettingsField(f, "childForceExpandWidth", &L::settings, &S::forceExpandWidth);
    SettingsField(f, "childForceExpandHeight", &L::settings, &S::forceExpandHeight);
}

void GridLayoutGroup::DeclareFields(FieldTable& f) {
    using G = GridLayoutGroup;
    using S = GridLayoutSettings;
    SettingsField(f, "padding", &G::settings, &S::padding);
    SettingsField(f, "cellSize", &G::settings, &S::cellSize);
    SettingsField(f, "spacing", &G::settings, &S::spacing);
    SettingsField(f, "startCorner", &G::settings, &S::startCorner);
    SettingsField(f, "startAxis", &G::settings, &S::startAxis);
    SettingsField(f, "childAlignment", &G::settings, &S::alignment);
    SettingsField(f, "constraint", &G::settings, &S::constraint);
    SettingsField(f, "constraintCount", &G::settings, &S::constraintCount);
}

// Sizes and Place use the group's RectTransform without a null check, so one has to exist from
// creation on.
void LayoutGroup::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

// Applies the same ignoreLayout rule as LayoutChildren, and the two must stay in step. A disabled
// LayoutElement counts as absent, so its ignoreLayout has no effect. Whether the object is active
// or has a RectTransform is not looked at here.
bool LayoutGroup::PlacesChild(const GameObject& object) {
    const GameObject* parent = object.Parent();
    if (!parent) return false;
    LayoutGroup* group = parent->GetComponent<LayoutGroup>();
    if (!group || !group->Enabled()) return false;
    LayoutElement* le = object.GetComponent<LayoutElement>();
    return !(le && le->Enabled() && le->ignoreLayout);
}

// Keeps child order, which decides the order of placement. Inactive children are skipped, so those
// after them move up.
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

// Fills only the asked axis; the other keeps zero sizes, so results for it must not be used. The
// present size is copied whole, for axes the group does not control.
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
    // Place must return one placement per child in the same order, as the two lists are matched by
    // index.
    std::vector<Placement> placed = Place(children, axis);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& rt = *children[i];
        const Placement& p = placed[i];
        float pos = axis == 0 ? p.x : p.y;
        float size = axis == 0 ? p.width : p.height;
        // Everything is read before the setters run, and the other axis is written back as read,
        // so a pass on one axis keeps the other's values.
        Vector2 amin = rt.AnchorMin(), amax = rt.AnchorMax(), delta = rt.SizeDelta(), ap = rt.AnchoredPosition();
        Vector2 pivot = rt.Pivot();
        // Anchored at the group's upper-left corner on this axis.
        if (axis == 0) {
            amin.x = amax.x = 0;
            delta.x = size;
            // The anchored position refers to the pivot: offset 10, size 64 and pivot 0.5 give 42.
            ap.x = pos + size * pivot.x;
        } else {
            amin.y = amax.y = 1;
            delta.y = size;
            // Offsets go down but y goes up, hence the signs and 1 - pivot.y: offset 10, size 64
            // and pivot 0.5 give -42.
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
    // The present width decides how many columns a flexible grid has, so a new width must be set
    // before the vertical sizes are asked.
    float width = GetGameObject().GetComponent<RectTransform>()->Size().x;
    return LayoutCalculator::GridSizes(settings, static_cast<int>(children.size()), axis, width);
}

// The axis is unused because the grid needs no measuring; SetChildrenAlongAxis picks the axis it
// wants from the full placements.
std::vector<Placement> GridLayoutGroup::Place(const std::vector<RectTransform*>& children, int) {
    Vector2 size = GetGameObject().GetComponent<RectTransform>()->Size();
    return LayoutCalculator::Grid(settings, static_cast<int>(children.size()), size);
}

}  // namespace engine::ui
