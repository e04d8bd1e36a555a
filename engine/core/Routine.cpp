/*
 * Gives Routine sole ownership of its coroutine, destroyed with it unless moved or released, and
 * lets RoutineHandle test for life through a weak record.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto r = record_.lock();
    return r && !r->finished;
}

}  // namespace engine
