#pragma once

#include <stdexcept>
#include <string>

namespace engine::render {

// A failure of the drawing layer that the caller cannot paper over (no window,
// no renderer, a frame that cannot be read back).
class RenderError : public std::runtime_error {
public:
    explicit RenderError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::render
