#pragma once

#include "engine/core/Vector3.h"

namespace engine {

// Affine 4x4 matrix acting on column vectors (p' = M * p), row-major storage.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translation(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    // Euler angles in degrees, applied z first, then x, then y: R = Ry * Rx * Rz.
    static Matrix4x4 Rotation(Vector3 eulerDegrees);
    static Matrix4x4 TRS(Vector3 t, Vector3 eulerDegrees, Vector3 s);
    // Inverse of TRS that tolerates a zero scale axis (that axis maps to 0).
    static Matrix4x4 InverseTRS(Vector3 t, Vector3 eulerDegrees, Vector3 s);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Transposed() const;
    Vector3 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }

    // Euler degrees (each in [0, 360)) of the rotation part, which must be a pure
    // rotation; inverse of Rotation() up to equivalent angles.
    Vector3 ToEulerDegrees() const;
};

}  // namespace engine
