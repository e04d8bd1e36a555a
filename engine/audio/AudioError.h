#pragma once

#include <stdexcept>
#include <string>

namespace engine::audio {

// A clip that cannot be read or a device that cannot be opened.
class AudioError : public std::runtime_error {
public:
    explicit AudioError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::audio
