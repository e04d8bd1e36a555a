#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace engine {

// A weak reference to a GameObject or Component. It reads as none once the
// target is destroyed (at the end of the frame of its Destroy), never dangling.
//
//   engine::Handle<Monster> target(&monster);
//   if (Monster* m = target.Get()) m->DealDamage(...);
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) alive_ = target->AliveToken();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

    // Handles compare by target; all dead handles equal none.
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

}  // namespace engine
