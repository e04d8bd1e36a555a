#pragma once

#include <string>

namespace engine::nav {

// Warnings of the navigation module.
void NavWarn(const std::string& message);

}  // namespace engine::nav
