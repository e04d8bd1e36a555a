#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TimerQueue.h"

namespace engine {

class Template;

// The world of objects with its own time, timers, routines, frame systems and
// services. RunFrame runs one frame in the order listed in FramePhase.h:
// objects in creation order, components in the order they were added.
//
//   engine::ManualClock clock;
//   engine::Scene scene(clock);
//   auto& goblin = scene.CreateObject("Goblin");
//   goblin.AddComponent<Monster>();
//   clock.Advance(0.1); scene.RunFrame();
//
// Modules attach their per-scene state as services and their per-frame work as
// systems:
//   auto& world = scene.SetService(std::make_shared<PhysicsWorld>());
//   scene.Systems().Add(FramePhase::AfterFixedStep, "physics", [](Scene& s) { ... });
class Scene {
public:
    explicit Scene(Clock& clock = SystemClock::Instance(), std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    FrameSystems& Systems() { return systems_; }
    TimerQueue& Timers() { return timers_; }
    RoutineScheduler& Routines() { return routines_; }

    // Runs one frame (see FramePhase.h).
    void RunFrame();

    // --- Objects
    // A new active object with no components (a root when parent is null, else
    // the last child of parent at its local origin).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a template's objects; their create and enable steps run before this
    // returns. With a parent the root keeps the template's local placement under it.
    GameObject& Instantiate(const Template& t, GameObject* parent = nullptr);
    // At a position and rotation: world values, or local ones under a parent
    // when worldSpace is false.
    GameObject& Instantiate(const Template& t, Vector3 position, Vector3 eulerDegrees, GameObject* parent = nullptr,
                            bool worldSpace = true);
    // A copy of a live object's tree (registered components and their fields).
    GameObject& Clone(const GameObject& original, GameObject* parent = nullptr);
    // Destruction at the end of this frame, or of the first frame at least
    // `delay` seconds of engine time later. Children go with their parent.
    void Destroy(GameObject& object, double delay = 0.0);
    void Destroy(Component& component, double delay = 0.0);
    // Leaves the parent's child list at once; destroyed at the end of the frame.
    void DetachAndDestroy(GameObject& object);
    // Destroys every object that is not persistent (end of frame): a scene switch.
    void DestroyNonPersistent();

    // Every live object in creation order, active or not, including those
    // waiting for destruction.
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Index of a root among the roots, in creation order.
    int RootIndex(const GameObject& root) const;

    // --- Lookups (creation order; active objects unless includeInactive)
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // --- Services: one shared object per type, owned by the scene, released
    // after every object has been destroyed (last added first).
    template <class T>
    T& SetService(std::shared_ptr<T> service);
    template <class T>
    T* FindService() const;
    // Throws std::logic_error when missing.
    template <class T>
    T& GetService() const;

    // Queued by a component's create step; Start runs at the next pending-start step.
    void QueueStart(Component& component);

private:
    friend class TemplateInstantiator;

    struct PendingDestroy {
        Handle<GameObject> object;
        Handle<Component> component;
        double due;
    };

    GameObject& NewObject(std::string name, GameObject* parent, bool constructing);
    // Removes a tree that failed while being built (no life-cycle steps ran).
    void DiscardUnbuilt(GameObject& root);
    void RunComponents(void (Component::*step)(), Component::Steps bit, const char* stepName);
    void RunPendingStarts();
    void ProcessDestroys();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void EraseDestroyed();

    std::string name_;
    Time time_;
    FrameSystems systems_;
    TimerQueue timers_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (T* t = o->template GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
        for (T* t : o->template GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T& Scene::SetService(std::shared_ptr<T> service) {
    if (!service) throw std::invalid_argument("Scene::SetService: null service");
    T& ref = *service;
    std::type_index key(typeid(T));
    for (auto& [type, held] : services_) {
        if (type == key) {
            held = std::move(service);
            return ref;
        }
    }
    services_.emplace_back(key, std::move(service));
    return ref;
}

template <class T>
T* Scene::FindService() const {
    std::type_index key(typeid(T));
    for (const auto& [type, held] : services_) {
        if (type == key) return static_cast<T*>(held.get());
    }
    return nullptr;
}

template <class T>
T& Scene::GetService() const {
    if (T* s = FindService<T>()) return *s;
    throw std::logic_error(std::string("scene has no service ") + typeid(T).name());
}

}  // namespace engine
