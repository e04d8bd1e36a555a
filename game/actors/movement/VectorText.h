/*
 * Turns points into log text, rounded to one decimal, so two points less than 0.05 apart can print
 * alike.
 */
#pragma once

#include <string>

#include <fmt/format.h>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// Points as the movement warnings show them: "(1.0, 2.0)", "(1.0, 2.0, 0.0)".
struct VectorText {
    static std::string Of(engine::Vector2 v) { return fmt::format("({:.1f}, {:.1f})", v.x, v.y); }
    static std::string Of(engine::Vector3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }
};
