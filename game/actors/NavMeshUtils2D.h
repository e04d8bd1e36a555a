#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// The world is the x-y plane; navigation runs on the plane (x, 0, y).
struct NavMeshUtils2D {
    static constexpr engine::Vector3 ProjectTo3D(engine::Vector2 v) { return {v.x, 0.0f, v.y}; }
    static constexpr engine::Vector2 ProjectTo2D(engine::Vector3 v) { return {v.x, v.z}; }
    // A turn about z becomes a turn about the vertical axis.
    static constexpr engine::Vector3 RotationTo3D(engine::Vector3 euler) { return {0.0f, -euler.z, 0.0f}; }
    static constexpr engine::Vector3 ScaleTo3D(engine::Vector2 scale) { return {scale.x, 1.0f, scale.y}; }
};
