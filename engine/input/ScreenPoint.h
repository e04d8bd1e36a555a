/*
 * Holds a pair of float coordinates, both zero by default.
 */
#pragma once

namespace engine::input {

struct ScreenPoint {
    float x = 0;
    float y = 0;
};

}  // namespace engine::input
