#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

struct RoutineRecord {
    Routine::Handle handle;
    const Component* owner = nullptr;
    int64_t readyFrame = 0;
    double deadline = 0.0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// The routines of one scene. Components start theirs through
// Component::StartRoutine; modules may own routines with no component (owner null).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(const Component* owner, Routine routine);
    void Stop(const RoutineHandle& routine);
    void StopAll(const Component* owner);
    size_t Count() const;
    size_t Count(const Component* owner) const;

    // The routine phase: resumes every routine whose wait is over.
    void RunFrame();
    // The end-of-frame phase: resumes the routines waiting for the end of frame.
    void RunEndOfFrame();

private:
    void Resume(const std::shared_ptr<RoutineRecord>& record);
    void Arm(RoutineRecord& record) const;
    bool Ready(RoutineRecord& record, bool endPhase);
    void Finish(RoutineRecord& record);
    void Purge();
    void Pass(bool endPhase);
    void Unindex(const RoutineRecord& record);

    const Time& time_;
    bool inEndPhase_ = false;
    std::vector<std::shared_ptr<RoutineRecord>> records_;
    // The routines of each owner, so stopping one owner's touches only its own.
    std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineRecord>>> byOwner_;
};

}  // namespace engine
