/*
 * Sends navigation warnings to spdlog's default logger.
 */
#include "engine/nav/NavLog.h"

#include <spdlog/spdlog.h>

namespace engine::nav {

// Passed as an argument, so braces in `message` print literally.
void NavWarn(const std::string& message) { spdlog::warn("{}", message); }

}  // namespace engine::nav
