/*
 * Saves the variable's value before changing it and writes it back at the end; an empty saved_
 * means it was unset, so the destructor clears it.
 */
#include "engine/testing/ScopedEnv.h"

#include <cstdlib>

namespace engine::testing {

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) saved_ = old;
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : ScopedEnv(std::move(name)) { Set(value); }

ScopedEnv::~ScopedEnv() { Set(saved_ ? saved_->c_str() : nullptr); }

void ScopedEnv::Set(const char* value) const {
    if (value) {
        setenv(name_.c_str(), value, 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace engine::testing
