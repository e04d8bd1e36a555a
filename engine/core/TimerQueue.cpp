/*
 * Keeps timers in a map sorted by due time and then sequence number, so the earliest is at the
 * front, and keeps each owner's keys in a second index for cancelling and lookup by name. RunDue
 * takes due timers from the front until none is left. Whatever adds or removes a timer must update
 * both containers.
 */
#include "engine/core/TimerQueue.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Time.h"

namespace engine {

void TimerQueue::Schedule(const Component* owner, std::string name, double delay, double interval,
                          std::function<void()> callback) {
    if (!callback) throw std::invalid_argument(fmt::format("timer '{}' has no callback", name));
    // Negative and NaN delays both become 0; a NaN in a key would break the map's ordering.
    if (!(delay >= 0.0)) delay = 0.0;
    Key key{time_.EngineTime() + delay, nextSeq_++};
    Insert(key, Timer{owner, std::move(name), interval, std::move(callback), running_});
    if (running_) fresh_.push_back(key);
}

void TimerQueue::Insert(Key key, Timer timer) {
    // Read before the move below hands the timer over.
    const Component* owner = timer.owner;
    timers_.emplace(key, std::move(timer));
    byOwner_[owner].push_back(key);
}

void TimerQueue::Unindex(const Component* owner, Key key) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::erase(it->second, key);
    if (it->second.empty()) byOwner_.erase(it);
}

void TimerQueue::Cancel(const Component* owner, std::string_view name) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<Key> keep;
    for (const Key& k : it->second) {
        auto t = timers_.find(k);
        if (t != timers_.end() && t->second.name == name) {
            timers_.erase(t);
        } else {
            keep.push_back(k);
        }
    }
    if (keep.empty()) {
        byOwner_.erase(it);
    } else {
        it->second = std::move(keep);
    }
}

void TimerQueue::CancelAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    for (const Key& k : it->second) timers_.erase(k);
    byOwner_.erase(it);
}

bool TimerQueue::IsScheduled(const Component* owner, std::string_view name) const {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const Key& k) {
        auto t = timers_.find(k);
        return t != timers_.end() && t->second.name == name;
    });
}

void TimerQueue::RunDue() {
    // Taken once, so the whole phase works to the same deadline.
    double now = time_.EngineTime() + Time::kEpsilon;
    running_ = true;
    for (;;) {
        // The search restarts from the front each time, because a callback may have added or
        // erased timers.
        auto it = timers_.begin();
        while (it != timers_.end() && it->second.fresh) ++it;
        if (it == timers_.end() || it->first.first > now) break;
        Key key = it->first;
        Timer timer = std::move(it->second);
        timers_.erase(it);
        Unindex(timer.owner, key);
        // The call uses its own copy: the timer is moved back into the map when it repeats, and a
        // cancel inside the callback would destroy the function stored there.
        std::function<void()> callback = timer.callback;
        const Component* owner = timer.owner;
        std::string name = timer.name;
        // Rescheduled before the call, so a cancel inside the callback stops it.
        if (timer.interval > 0.0) Insert({key.first + timer.interval, nextSeq_++}, std::move(timer));
        try {
            callback();
        } catch (...) {
            LogCurrentException(fmt::format("Timer '{}'", name), owner ? owner->GetGameObject().Name() : "");
        }
    }
    running_ = false;
    for (const Key& k : fresh_) {
        // A fresh timer may have been cancelled during the phase, so its key can be missing.
        if (auto t = timers_.find(k); t != timers_.end()) t->second.fresh = false;
    }
    fresh_.clear();
}

}  // namespace engine
