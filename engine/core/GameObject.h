#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// An object of a scene: name, one tag, layer 0..31, own and effective active
// flags, a transform, ordered children and ordered components. Made by
// Scene::CreateObject or Scene::Instantiate, owned by the scene, destroyed by
// Scene::Destroy (end of frame). Keep Handle<GameObject> across frames.
class GameObject final : public Object {
public:
    ~GameObject() override;

    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    // Throws std::out_of_range outside 0..31.
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and all its ancestors active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Deactivation runs the disable steps and ends the routines of the subtree;
    // activation runs the create (first time) and enable steps.
    void SetActive(bool active);

    // Survives scene switches (a root object only; children go with their root).
    bool IsPersistent() const;
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    // The template this object was instantiated from ("" when made directly).
    const std::string& TemplatePath() const { return templatePath_; }
    void SetTemplatePath(std::string path) { templatePath_ = std::move(path); }
    // Destroy was called on it or an ancestor (it still exists until the end of the frame).
    bool IsDestroyPending() const;

    // --- Hierarchy
    GameObject* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject& Child(int index) const;
    const std::vector<GameObject*>& Children() const { return children_; }
    // Re-parents (nullptr = root). keepWorld keeps the world placement; otherwise
    // the local values stay and the new parent's layout applies. Throws on cycles.
    void SetParent(GameObject* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    GameObject& Root();
    bool IsChildOf(const GameObject& ancestor) const;
    // First direct child with that name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    // Destroys every child (last first) at the end of the frame.
    void DestroyAllChildren();

    // --- Components (in order of addition; lookups count subclasses)
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Takes ownership of a component made elsewhere (e.g. by the component registry).
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // On this object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    // On this object and its descendants, depth first in child order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_.at(index); }
    // Changes whenever a component is added or removed, so that what was
    // found among them can be kept until then.
    uint64_t ComponentsVersion() const { return componentsVersion_; }

    // Calls the handler `name` of every component that has one, in component
    // order; with no receiver nothing happens. Argument types must match the
    // handler's exactly (after decay); pass a base type explicitly when needed:
    //   obj.SendMessage<const Skill&>("OnSkillCastFinished", skill);
    template <class... Args>
    void SendMessage(std::string_view name, Args&&... args);

private:
    friend class Scene;
    friend class TemplateInstantiator;

    GameObject(Scene& scene, std::string name);

    void AttachComponent(std::unique_ptr<Component> component);
    // After a component came or went: a new version, and the transform's listeners are told.
    void ComponentsChanged();
    // Recomputes the effective active flag of this subtree and runs the steps.
    void RefreshActive();
    bool ParentActive() const;
    void CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const;
    void ExpectNoCycle(const GameObject* parent) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templatePath_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // set while a template is built: no life-cycle steps yet
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool detached_ = false;  // left the hierarchy at once, destroyed at the end of the frame
    // The steps any component ever attached declares (Component::Steps), so
    // the scene passes over objects whose components tick nothing.
    uint8_t componentSteps_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsVersion_ = 0;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = Component::Make<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> objects;
    CollectSubtree(objects, includeInactive);
    std::vector<T*> out;
    for (GameObject* o : objects) {
        for (const auto& c : o->components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<GameObject*> objects;
    CollectSubtree(objects, includeInactive);
    for (GameObject* o : objects) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class... Args>
void GameObject::SendMessage(std::string_view name, Args&&... args) {
    Component::MessageArgs<Args...> packed{const_cast<std::decay_t<Args>*>(std::addressof(args))...};
    std::type_index types = Component::MessageTypes<Args...>();
    // Index loop: a handler may add components.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->DeliverMessage(name, types, &packed);
}

}  // namespace engine
