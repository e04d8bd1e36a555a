/*
 * Keeps an object's place in the tree, its components and its effective active flag in step with
 * one another. Parent and child links are plain pointers that SetParent changes as a pair, while
 * components are owned here. SetActive and SetParent both end in RefreshActive, which carries the
 * flag down the subtree and runs life-cycle steps where it flips. AttachComponent runs the create
 * and enable steps at once on an active object; on an inactive one they wait for activation.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range(fmt::format("layer {} of '{}' is outside 0..31", layer, name_));
    if (layer == layer_) return;
    layer_ = layer;
    transform_.TellLayer();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

bool GameObject::IsPersistent() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    // Only the root's flag counts; one set on a child has no effect while it has a parent.
    return o->persistent_;
}

bool GameObject::IsDestroyPending() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o->destroyPending_) return true;
    }
    return false;
}

GameObject& GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range(fmt::format("child {} of '{}' (it has {})", index, name_, ChildCount()));
    return *children_[static_cast<size_t>(index)];
}

void GameObject::ExpectNoCycle(const GameObject* parent) const {
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well.
    for (const GameObject* p = parent; p; p = p->parent_) {
        if (p == this) throw std::invalid_argument(fmt::format("'{}' cannot become its own descendant", name_));
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->scene_ != scene_)
        throw std::invalid_argument(fmt::format("'{}' and '{}' are in different scenes", name_, parent->name_));
    ExpectNoCycle(parent);
    // Read before the links change, because world values depend on the current chain of parents.
    Vector3 worldPos = transform_.Position();
    Vector3 worldEuler = transform_.EulerAngles();
    Vector3 worldScale = transform_.LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetEulerAngles(worldEuler);
        Vector3 ps = parent_ ? parent_->transform_.LossyScale() : Vector3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 gives a local 3; a parent axis of 0 cannot
        // be divided out, so the world value is used as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
        transform_.Changed();  // same local values under another parent
    }
    // The new parent may be active where the old one was not, or the reverse.
    RefreshActive();
}

int GameObject::SiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    return scene_->RootIndex(*this);
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;  // roots keep creation order
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so the index counts the other siblings: in A, B, C, moving A to 3
    // clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = this; p; p = p->parent_) {
        if (p == &ancestor) return true;
    }
    return false;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

void GameObject::DestroyAllChildren() {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) scene_->Destroy(**it);
}

void GameObject::ComponentsChanged() {
    ++componentsVersion_;
    transform_.TellComponents();
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument(fmt::format("null component added to '{}'", name_));
    Component& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Checked before anything on the object changes.
    c->CheckAttach(*this);
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    ComponentsChanged();
    // Bits are only added here, so the mask may name steps whose component is gone.
    componentSteps_ |= c->steps_;
    if (activeInHierarchy_) {
        c->RunCreate();
        // Tested again because the create step may have disabled the component or deactivated the
        // object.
        if (c->enabled_ && activeInHierarchy_) c->RunEnable();
    }
}

bool GameObject::ParentActive() const { return !parent_ || parent_->activeInHierarchy_; }

void GameObject::RefreshActive() {
    bool should = activeSelf_ && !constructing_ && !destroyed_ && ParentActive();
    if (should != activeInHierarchy_) {
        // Stored before any step runs, so that steps see the new state and a nested change
        // compares against it.
        activeInHierarchy_ = should;
        // Index loops, and re-checks: a step may add components or deactivate again.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (should) {
                // A step has deactivated the object again; the nested call already ran the disable
                // steps, so enabling the rest would be wrong.
                if (!activeInHierarchy_) break;
                c->RunCreate();
                if (c->enabled_ && activeInHierarchy_) c->RunEnable();
            } else {
                c->RunDisable();
                scene_->Routines().StopAll(c);
            }
        }
    }
    // A copy, since steps may re-parent or reorder children during the walk. Children are visited
    // even when this flag stayed the same; those already up to date run no steps of their own.
    auto children = children_;
    for (GameObject* child : children) child->RefreshActive();
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const {
    // Skipping the whole branch loses nothing, as no descendant of an inactive object is active in
    // the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return;
    out.push_back(const_cast<GameObject*>(this));
    for (GameObject* c : children_) c->CollectSubtree(out, includeInactive);
}

}  // namespace engine
