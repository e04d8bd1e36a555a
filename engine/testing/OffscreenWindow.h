#pragma once

#include "engine/render/Window.h"

namespace engine::testing {

// Settings of a test window: drawn by SDL's offscreen driver with the
// software renderer, so frames can be read back and compared pixel by pixel
// without a display. Only for tests that link engine_render.
inline render::WindowSettings OffscreenWindow(int width = 1280, int height = 720) {
    render::WindowSettings s;
    s.width = width;
    s.height = height;
    s.offscreen = s.hidden = s.software = true;
    return s;
}

}  // namespace engine::testing
