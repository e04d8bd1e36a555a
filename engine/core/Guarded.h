#pragma once

#include <string_view>

namespace engine {

// Logs the exception being handled as "<step> in '<object>': <what>" at the
// Exception level, with the object name as context. Call only inside a catch.
void LogCurrentException(std::string_view step, std::string_view objectName);

// Runs a callback so that an exception escaping it is logged and goes no
// further: one faulty object cannot stop the frame.
template <class F>
void Guarded(std::string_view step, std::string_view objectName, F&& callback) noexcept {
    try {
        callback();
    } catch (...) {
        LogCurrentException(step, objectName);
    }
}

}  // namespace engine
