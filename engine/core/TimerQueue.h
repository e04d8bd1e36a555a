#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Time;

// Named one-shot and repeating timers of one scene, on engine time. Due timers
// fire in the timer phase in due order, ties in scheduling order; a long frame
// fires every due occurrence; a timer scheduled by a callback of the timer
// phase fires no earlier than the next frame's. Components use them through Component::ScheduleOnce
// and friends; they fire while the component is disabled and die with it.
class TimerQueue {
public:
    explicit TimerQueue(const Time& time) : time_(time) {}

    // interval <= 0 schedules a one-shot timer.
    void Schedule(const Component* owner, std::string name, double delay, double interval,
                  std::function<void()> callback);
    // Cancels every pending timer of that name of that owner.
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    bool IsScheduled(const Component* owner, std::string_view name) const;
    size_t Count() const { return timers_.size(); }

    // The timer phase.
    void RunDue();

private:
    using Key = std::pair<double, uint64_t>;  // due time, scheduling sequence
    struct Timer {
        const Component* owner;
        std::string name;
        double interval;
        std::function<void()> callback;
        // Scheduled by a callback of the running timer phase: fires from the
        // next phase on, so a callback that schedules itself at once cannot
        // keep one phase going for ever.
        bool fresh = false;
    };
    void Insert(Key key, Timer timer);
    void Unindex(const Component* owner, Key key);

    const Time& time_;
    bool running_ = false;
    std::vector<Key> fresh_;
    uint64_t nextSeq_ = 0;
    std::map<Key, Timer> timers_;
    std::unordered_map<const Component*, std::vector<Key>> byOwner_;
};

}  // namespace engine
