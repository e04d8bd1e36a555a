#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class RoutineScheduler;
struct RoutineRecord;

// What a suspended routine waits for. Every wait except end of frame resumes no
// earlier than the next frame's routine phase.
struct RoutineWait {
    enum class Kind { Frames, Seconds, Predicate, EndOfFrame };
    Kind kind = Kind::Frames;
    int frames = 1;
    double seconds = 0.0;
    std::function<bool()> predicate;
};

// A stepwise routine: a C++20 coroutine returning Routine, started through
// Component::StartRoutine, resumed on the main thread by its scene.
//
//   engine::Routine Fader::FadeOut(float seconds) {
//       co_await engine::WaitSeconds(seconds);
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([this] { return done; });
//   }
//   StartRoutine(FadeOut(1.0f));
//
// Prefer member functions or free functions over capturing lambdas: a lambda's
// captures die with the lambda object, not with the routine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// A weak reference to a started routine; reads as not running once it has
// ended, been stopped or its owner died.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineRecord> record) : record_(std::move(record)) {}
    std::weak_ptr<RoutineRecord> record_;
};

// Awaitable for the waits below.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Resume in the next frame.
inline RoutineAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::Frames, 1, 0.0, {}}}; }
// Resume after n frames (n < 1 counts as 1).
inline RoutineAwaiter WaitFrames(int n) { return {RoutineWait{RoutineWait::Kind::Frames, n < 1 ? 1 : n, 0.0, {}}}; }
// Resume once this much engine time has passed.
inline RoutineAwaiter WaitSeconds(double seconds) { return {RoutineWait{RoutineWait::Kind::Seconds, 1, seconds, {}}}; }
// Resume in the first frame where the predicate holds (checked once per frame).
inline RoutineAwaiter WaitUntil(std::function<bool()> predicate) {
    return {RoutineWait{RoutineWait::Kind::Predicate, 1, 0.0, std::move(predicate)}};
}
// Resume while... no longer: the predicate is false.
inline RoutineAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}
// Resume once the operation is done (polled each frame).
inline RoutineAwaiter WaitAsync(std::shared_ptr<const AsyncOperation> op) {
    return WaitUntil([op = std::move(op)] { return op->IsDone(); });
}
// Resume once another routine has ended.
inline RoutineAwaiter WaitRoutine(RoutineHandle routine) {
    return WaitUntil([routine] { return !routine.IsRunning(); });
}
// Resume at the end of this frame (after rendering, before destructions).
inline RoutineAwaiter WaitEndOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame, 1, 0.0, {}}}; }

}  // namespace engine
