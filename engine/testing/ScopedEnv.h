#pragma once

#include <optional>
#include <string>

namespace engine::testing {

// One environment variable changed for a scope: set (or cleared with nullptr)
// now and by Set, and put back as it was when the object goes.
class ScopedEnv {
public:
    explicit ScopedEnv(std::string name);
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // nullptr clears the variable.
    void Set(const char* value) const;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace engine::testing
