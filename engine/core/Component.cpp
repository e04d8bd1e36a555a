/*
 * Carries a component through its life cycle and links it to its scene's timers and routines. The
 * Run methods each check a flag first, so a repeated call does nothing, and run the virtual
 * callback through Guarded. Messages and name-only timers share one handler list, searched by name
 * and argument types. Destruction ends the component's timers and routines before it is marked
 * dead.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

// These accessors dereference gameObject_, which is null during construction, so a component's
// constructor must not call them.
Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
Scene& Component::GetScene() const { return gameObject_->GetScene(); }
Time& Component::GetTime() const { return gameObject_->GetScene().GetTime(); }
const std::string& Component::Name() const { return gameObject_->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new value is already stored; only the callback is skipped. A component disabled before
    // its creation therefore just keeps the flag.
    if (!gameObject_ || !created_ || destroyed_ || !gameObject_->ActiveInHierarchy()) return;
    if (enabled) {
        RunEnable();
    } else {
        RunDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::ScheduleOnce(std::string name, double delay, std::function<void()> callback) {
    GetScene().Timers().Schedule(this, std::move(name), delay, 0.0, std::move(callback));
}

void Component::ScheduleRepeating(std::string name, double firstDelay, double interval,
                                  std::function<void()> callback) {
    // Negated so that NaN is refused too. Zero is refused because ScheduleOnce passes it as the
    // interval of a timer that does not repeat.
    if (!(interval > 0.0))
        throw std::invalid_argument(fmt::format("timer '{}': repeat interval must be positive", name));
    GetScene().Timers().Schedule(this, std::move(name), firstDelay, interval, std::move(callback));
}

void Component::ScheduleOnce(std::string name, double delay) {
    const auto* handler = FindHandler(name, MessageTypes<>());
    // FindHandler also returns null when the name exists only with arguments, so such a handler
    // cannot be scheduled by name.
    if (!handler) throw std::invalid_argument(fmt::format("'{}' has no handler '{}' to schedule", Name(), name));
    // Copies the function, since the pointer leads into handlers_ and a later OnMessage may
    // reallocate that vector before the timer fires.
    auto call = *handler;
    ScheduleOnce(std::move(name), delay, [call] {
        // The stored call casts its argument to a tuple pointer and dereferences it, so even an
        // empty pack needs a real object.
        MessageArgs<> none;
        call(&none);
    });
}

void Component::ScheduleRepeating(std::string name, double firstDelay, double interval) {
    const auto* handler = FindHandler(name, MessageTypes<>());
    if (!handler) throw std::invalid_argument(fmt::format("'{}' has no handler '{}' to schedule", Name(), name));
    auto call = *handler;
    ScheduleRepeating(std::move(name), firstDelay, interval, [call] {
        MessageArgs<> none;
        call(&none);
    });
}

void Component::Cancel(std::string_view name) { GetScene().Timers().Cancel(this, name); }
void Component::CancelAllTimers() { GetScene().Timers().CancelAll(this); }
bool Component::IsScheduled(std::string_view name) const { return GetScene().Timers().IsScheduled(this, name); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts here, not enabled_: a disabled component on an active
    // object can still start routines.
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy())
        throw std::logic_error(fmt::format("routine not started: '{}' is inactive", Name()));
    return GetScene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) { GetScene().Routines().Stop(routine); }
void Component::StopAllRoutines() { GetScene().Routines().StopAll(this); }

bool Component::HasMessageHandler(std::string_view name) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const MessageHandler& h) { return h.name == name; });
}

// The first match wins, so a second handler with the same name and types is not reached. The
// result points into handlers_ and holds only until the next registration.
const std::function<void(const void*)>* Component::FindHandler(std::string_view name, std::type_index argTypes) const {
    for (const auto& h : handlers_) {
        if (h.name == name && h.argTypes == argTypes) return &h.call;
    }
    return nullptr;
}

// Types must match exactly, as args is untyped and the handler casts it blindly. If "Hit" takes an
// int, sending it a float throws, while sending an unregistered "Miss" returns false.
bool Component::DeliverMessage(std::string_view name, std::type_index argTypes, const void* args) {
    if (const auto* call = FindHandler(name, argTypes)) {
        auto keep = *call;  // the handler may register more handlers
        keep(args);
        return true;
    }
    if (HasMessageHandler(name))
        throw std::invalid_argument(
            fmt::format("message '{}' to '{}': argument types differ from the handler's", name, Name()));
    return false;
}

void Component::RunCreate() {
    if (created_) return;
    // Set before the callback, so a nested RunCreate returns at once.
    created_ = true;
    Guarded("OnCreate", Name(), [this] { OnCreate(); });
    GetScene().QueueStart(*this);
}

void Component::RunEnable() {
    // enableCalled_ pairs the callbacks: OnEnable cannot run twice without an OnDisable between,
    // and OnDisable runs only after an OnEnable.
    if (enableCalled_) return;
    enableCalled_ = true;
    Guarded("OnEnable", Name(), [this] { OnEnable(); });
}

void Component::RunDisable() {
    if (!enableCalled_) return;
    enableCalled_ = false;
    Guarded("OnDisable", Name(), [this] { OnDisable(); });
}

void Component::RunStart() {
    if (started_) return;
    started_ = true;
    Guarded("Start", Name(), [this] { Start(); });
}

void Component::RunDestroy() {
    if (destroyed_) return;
    // A component that was never created gets no OnDestroy. The cleanup comes after the callback,
    // so timers and routines that OnDestroy itself starts are ended as well.
    if (created_) Guarded("OnDestroy", Name(), [this] { OnDestroy(); });
    destroyed_ = true;
    GetScene().Timers().CancelAll(this);
    GetScene().Routines().StopAll(this);
    MarkDead();
}

}  // namespace engine
