#pragma once

#include <functional>
#include <thread>

namespace engine::testing {

// Polls until the condition holds, at most maxIterations times. Loopback I/O
// needs the kernel a moment, so each round yields the CPU; no round ever
// sleeps for a fixed time.
inline bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& condition,
                      int maxIterations = 200000) {
    for (int i = 0; i < maxIterations; ++i) {
        poll();
        if (condition()) return true;
        std::this_thread::yield();
    }
    return false;
}

// Polls a listener until it hands out one connection: that connection, or
// none when the pump's bound passes first.
template <class Listener>
auto AcceptOne(Listener& listener) -> decltype(listener.Accept()) {
    decltype(listener.Accept()) accepted;
    PumpUntil(
        [&] {
            listener.Poll();
            if (!accepted) accepted = listener.Accept();
        },
        [&] { return accepted != nullptr; });
    return accepted;
}

}  // namespace engine::testing
