/*
 * Runs coroutines in steps over the frames of a scene. Start resumes a routine up to its first
 * wait and Arm turns that wait into a frame number or deadline; each later Pass asks Ready and
 * resumes those that are due. Ending takes two steps: Finish destroys the coroutine but leaves its
 * record, and Purge drops finished records at the end of a pass, so indices into records_ stay
 * valid while routines stop one another.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_) {
        if (!r->finished) Finish(*r);
    }
}

RoutineHandle RoutineScheduler::Start(const Component* owner, Routine routine) {
    auto record = std::make_shared<RoutineRecord>();
    record->handle = routine.Release();
    record->owner = owner;
    // A moved-from or released Routine has no coroutine; the caller gets a handle that reads as
    // ended.
    if (!record->handle) {
        record->finished = true;
        return RoutineHandle(record);
    }
    // Stored before the first step, so a StopAll made from within that step finds it.
    records_.push_back(record);
    if (owner) byOwner_[owner].push_back(record);
    Resume(record);
    return RoutineHandle(record);
}

void RoutineScheduler::Stop(const RoutineHandle& routine) {
    auto record = routine.record_.lock();
    if (!record || record->finished) return;
    // A coroutine may be destroyed only while suspended, so a running one is just marked; it goes
    // on to its next wait, where Resume finishes it.
    if (record->running) {
        record->stopRequested = true;
    } else {
        Finish(*record);
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    std::vector<std::shared_ptr<RoutineRecord>> records;
    if (owner) {
        auto it = byOwner_.find(owner);
        if (it == byOwner_.end()) return;
        // Copy: finishing a routine may run destructors that stop other routines.
        records = it->second;
    } else {
        for (const auto& r : records_) {
            if (!r->owner) records.push_back(r);
        }
    }
    for (auto& r : records) {
        if (r->finished) continue;
        if (r->running) {
            r->stopRequested = true;
        } else {
            Finish(*r);
        }
    }
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->finished; }));
}

size_t RoutineScheduler::Count(const Component* owner) const {
    if (!owner) {
        return static_cast<size_t>(
            std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->finished && !r->owner; }));
    }
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return !r->finished; }));
}

void RoutineScheduler::RunFrame() { Pass(false); }

void RoutineScheduler::RunEndOfFrame() {
    inEndPhase_ = true;
    Pass(true);
    inEndPhase_ = false;
}

void RoutineScheduler::Pass(bool endPhase) {
    // Routines started during the pass (appended) are not resumed again in it;
    // nothing is removed before the purge, so indices stay valid.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineRecord& r = *records_[i];
        if (r.finished || r.running || !Ready(r, endPhase)) continue;
        // Resuming may start routines and make records_ reallocate, so the reference passed on
        // must not point into it.
        std::shared_ptr<RoutineRecord> keep = records_[i];
        Resume(keep);
    }
    Purge();
}

bool RoutineScheduler::Ready(RoutineRecord& r, bool endPhase) {
    const RoutineWait& w = r.handle.promise().wait;
    int64_t frame = time_.FrameCount();
    if ((w.kind == RoutineWait::Kind::EndOfFrame) != endPhase) return false;
    if (frame < r.readyFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::Frames:
        case RoutineWait::Kind::EndOfFrame: return true;
        // The tolerance keeps rounding in the summed time from costing an extra frame.
        case RoutineWait::Kind::Seconds: return time_.EngineTime() + Time::kEpsilon >= r.deadline;
        case RoutineWait::Kind::Predicate: try { return !w.predicate || w.predicate();
            } catch (...) {
                // A failing condition fails its routine: resume so the error surfaces there.
                r.handle.promise().error = std::current_exception();
                return true;
            }
    }
    return true;
}

void RoutineScheduler::Arm(RoutineRecord& r) const {
    const RoutineWait& w = r.handle.promise().wait;
    int64_t frame = time_.FrameCount();
    switch (w.kind) {
        // WaitFrames(3) armed in frame 1 is due in frame 4.
        case RoutineWait::Kind::Frames: r.readyFrame = frame + w.frames; break;
        // Armed in the end phase of frame 2, the wait is due in frame 3; armed earlier in frame 2,
        // it is due in that same frame.
        case RoutineWait::Kind::EndOfFrame: r.readyFrame = inEndPhase_ ? frame + 1 : frame; break;
        case RoutineWait::Kind::Seconds:
            // Applies even to zero or negative seconds, which thus still wait one frame.
            r.readyFrame = frame + 1;
            r.deadline = time_.EngineTime() + w.seconds;
            break;
        case RoutineWait::Kind::Predicate: r.readyFrame = frame + 1; break;
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& keep) {
    RoutineRecord& r = *keep;
    auto& promise = r.handle.promise();
    // An error already set comes from a condition that threw in Ready; the coroutine is then not
    // run again.
    if (!promise.error) {
        r.running = true;
        r.handle.resume();
        r.running = false;
    }
    // Tested before done(), since a coroutine that threw is done as well and its error would go
    // unlogged.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (...) {
            LogCurrentException("Routine", r.owner ? r.owner->GetGameObject().Name() : "");
        }
        Finish(r);
        return;
    }
    if (r.stopRequested || r.handle.done()) {
        Finish(r);
        return;
    }
    Arm(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
    if (r.finished) return;
    // Set first, so that a destructor in the frame that stops this same routine returns at once
    // instead of destroying it twice.
    r.finished = true;
    // Destroying the frame runs the routine's local destructors.
    if (r.handle) r.handle.destroy();
    r.handle = {};
}

void RoutineScheduler::Purge() {
    std::erase_if(records_, [this](const auto& r) {
        if (!r->finished) return false;
        if (r->owner) Unindex(*r);
        return true;
    });
}

void RoutineScheduler::Unindex(const RoutineRecord& record) {
    auto it = byOwner_.find(record.owner);
    if (it == byOwner_.end()) return;
    std::erase_if(it->second, [&record](const auto& r) { return r.get() == &record; });
    // Leaves no entry under the address of a component that may be gone.
    if (it->second.empty()) byOwner_.erase(it);
}

}  // namespace engine
