#pragma once

#include <stdexcept>
#include <string>

namespace engine::testing {

// For helpers that hand out a reference, where ASSERT_* cannot leave the
// function: a missing value ends the test at once (GoogleTest reports the
// exception as a failure) instead of being dereferenced.
template <class T>
T& Require(T* value, const std::string& what) {
    if (!value) throw std::runtime_error("test needs " + what + ", which is missing");
    return *value;
}

}  // namespace engine::testing
