#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A widget's event (click, value changed, end edit, ...). Listeners run in the
// order they were added; a listener may rebind the event while it runs, the
// running dispatch keeps the listeners it started with.
template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    // Windows rebind their buttons every frame: this leaves exactly one action.
    void SetListener(Listener listener) {
        listeners.clear();
        listeners.push_back(std::move(listener));
    }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        std::vector<Listener> running = listeners;
        for (const Listener& l : running) {
            if (l) l(args...);
        }
    }

private:
    std::vector<Listener> listeners;
};

}  // namespace engine::ui
