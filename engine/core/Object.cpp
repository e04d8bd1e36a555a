/*
 * Numbers objects as they are created and clears a shared flag on destruction, which handles can
 * still read afterwards.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object()
    : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      alive_(std::make_shared<bool>(true)),
      aliveView_(alive_) {}

Object::~Object() { *alive_ = false; }

}  // namespace engine
