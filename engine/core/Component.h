#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Time;
class Transform;

// Behaviour attached to a GameObject. Life cycle, driven by the scene:
//   OnCreate   once, inside AddComponent/Instantiate (or at the object's first activation)
//   OnEnable   each time it becomes enabled in an active object
//   Start      once, at the next frame's pending-start step, when enabled
//   FixedStep / Tick / LateTick   every fixed step / frame, while started and enabled
//   OnDisable  each time it stops being enabled (deactivation, SetEnabled(false), destruction)
//   OnDestroy  once, at destruction (end of the frame of Destroy)
// An exception escaping a callback is logged with the object's name; the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    Time& GetTime() const;
    // The object's name (components have none of their own).
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and the object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    // Destroy was called (it takes effect at the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

    // --- Named timers (engine time). Scheduling a pending name adds another timer.
    void ScheduleOnce(std::string name, double delay, std::function<void()> callback);
    void ScheduleRepeating(std::string name, double firstDelay, double interval, std::function<void()> callback);
    // These two call this component's no-argument message handler of that name.
    void ScheduleOnce(std::string name, double delay);
    void ScheduleRepeating(std::string name, double firstDelay, double interval);
    void Cancel(std::string_view name);
    void CancelAllTimers();
    bool IsScheduled(std::string_view name) const;

    // --- Stepwise routines (run at once to their first wait; end with the
    // component, or when its object is deactivated).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // --- Named messages: handlers registered by exact name, typically in the
    // constructor. GameObject::SendMessage calls them in component order.
    //   OnMessage("OnWindowClose", &ChatWindow::OnWindowClose);
    template <class C, class... Args>
    void OnMessage(std::string name, void (C::*method)(Args...));
    template <class... Args>
    void OnMessage(std::string name, std::function<void(Args...)> handler);
    bool HasMessageHandler(std::string_view name) const;

    // Argument packs travel as a tuple of pointers, tagged by the decayed types.
    template <class... Args>
    using MessageArgs = std::tuple<std::decay_t<Args>*...>;
    template <class... Args>
    static std::type_index MessageTypes() {
        return std::type_index(typeid(std::tuple<std::decay_t<Args>...>));
    }

    // Calls the handler `name` when it takes exactly these (decayed) argument types.
    // Returns false when this component has no handler of that name; throws
    // std::invalid_argument when it has one with other argument types.
    bool DeliverMessage(std::string_view name, std::type_index argTypes, const void* args);

    // The per-frame steps, as bits.
    enum Steps : uint8_t { kFixedStep = 1, kTick = 2, kLateTick = 4, kAllSteps = 7 };

    // The steps that T (or a class between it and Component) declares; a
    // declaration this cannot see (a private one, an overload) counts as one.
    template <class T>
    static constexpr uint8_t StepsOf();

    // Makes a T that the scene calls only in the steps T declares: most
    // components tick nothing, and calling them would read each one every
    // frame. A component made otherwise is called in all three.
    template <class T, class... Args>
    static std::unique_ptr<T> Make(Args&&... args);

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedStep() {}
    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Throw to refuse being added to object (nothing is attached then).
    virtual void CheckAttach(const GameObject& object) const { (void)object; }
    // Throw to refuse being destroyed on its own (its object's destruction is not asked).
    virtual void CheckRemove() const {}

private:
    friend class GameObject;
    friend class Scene;
    friend class TemplateInstantiator;

    struct MessageHandler {
        std::string name;
        std::type_index argTypes;
        std::function<void(const void*)> call;
    };

    // Life cycle steps run by GameObject/Scene, each guarding its own exceptions.
    void RunCreate();
    void RunEnable();
    void RunDisable();
    void RunStart();
    void RunDestroy();
    const std::function<void(const void*)>* FindHandler(std::string_view name, std::type_index argTypes) const;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    uint8_t steps_ = kAllSteps;
    std::vector<MessageHandler> handlers_;
};

template <class T>
constexpr uint8_t Component::StepsOf() {
    static_assert(std::is_base_of_v<Component, T>);
    // &T::Tick names Component's own step unless some class down to T
    // declares one; an inaccessible or ambiguous name fails and counts as declared.
    using Plain = void (Component::*)();
    uint8_t steps = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedStep), Plain>; }) steps |= kFixedStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Tick), Plain>; }) steps |= kTick;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateTick), Plain>; }) steps |= kLateTick;
    return steps;
}

template <class T, class... Args>
std::unique_ptr<T> Component::Make(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*component).steps_ = StepsOf<T>();
    return component;
}

template <class... Args>
void Component::OnMessage(std::string name, std::function<void(Args...)> handler) {
    handlers_.push_back(
        MessageHandler{std::move(name), MessageTypes<Args...>(), [h = std::move(handler)](const void* args) {
                           std::apply([&h](auto*... p) { h(*p...); }, *static_cast<const MessageArgs<Args...>*>(args));
                       }});
}

template <class C, class... Args>
void Component::OnMessage(std::string name, void (C::*method)(Args...)) {
    static_assert(std::is_base_of_v<Component, C>);
    C* self = static_cast<C*>(this);
    OnMessage<Args...>(std::move(name), std::function<void(Args...)>([self, method](Args... args) {
                           (self->*method)(std::forward<Args>(args)...);
                       }));
}

}  // namespace engine
