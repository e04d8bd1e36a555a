/*
 * Turns the exception in flight into one log line by rethrowing it to learn its type; anything
 * outside std::exception is logged as unknown.
 */
#include "engine/core/Guarded.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

void LogCurrentException(std::string_view step, std::string_view objectName) {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    Log::Exception(fmt::format("{} in '{}': {}", step, objectName, what), objectName);
}

}  // namespace engine
