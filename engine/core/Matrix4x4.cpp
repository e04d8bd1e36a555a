/*
 * Builds and applies affine transforms, with the translation in the last column and rotation and
 * scale in the upper-left 3x3. TRS composes translation, rotation and scale, InverseTRS undoes
 * them in reverse order, and ToEulerDegrees recovers angles from the products that Rotation
 * writes. Angles are wrapped into [0, 360) both on the way in and on the way out.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its argument: -450 gives -90, and adding a turn makes it 270.
    if (d < 0) d += 360.0f;
    // Tiny negative angles wrap to 360 in float; keep the range half-open.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

}  // namespace

Matrix4x4 Matrix4x4::Translation(Vector3 t) {
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotation(Vector3 e) {
    // Exact values for the quarter turns keep mirrored sprites exactly mirrored.
    auto cs = [](float deg, float& c, float& s) {
        // Wrapping first lets the exact comparisons catch equivalent angles as well, such as -90
        // and 630 for 270.
        float w = Wrap360(deg);
        if (w == 0.0f) {
            c = 1;
            s = 0;
            return;
        }
        if (w == 90.0f) {
            c = 0;
            s = 1;
            return;
        }
        if (w == 180.0f) {
            c = -1;
            s = 0;
            return;
        }
        if (w == 270.0f) {
            c = 0;
            s = -1;
            return;
        }
        double r = static_cast<double>(w) * kDegToRad;
        c = static_cast<float>(std::cos(r));
        s = static_cast<float>(std::sin(r));
    };
    // The suffixes a, b and c stand for the x, y and z angles; the entries below are Ry * Rx * Rz
    // multiplied out.
    float ca, sa, cb, sb, cc, sc;
    cs(e.x, ca, sa);
    cs(e.y, cb, sb);
    cs(e.z, cc, sc);
    Matrix4x4 r;
    r.m[0][0] = cb * cc + sb * sa * sc;
    r.m[0][1] = -cb * sc + sb * sa * cc;
    r.m[0][2] = sb * ca;
    r.m[1][0] = ca * sc;
    r.m[1][1] = ca * cc;
    r.m[1][2] = -sa;
    r.m[2][0] = -sb * cc + cb * sa * sc;
    r.m[2][1] = sb * sc + cb * sa * cc;
    r.m[2][2] = cb * ca;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Vector3 e, Vector3 s) {
    Matrix4x4 r = Rotation(e);
    for (int i = 0; i < 3; ++i) {
        // A scale on the right multiplies columns, so s.x goes to column 0. The result equals
        // Translation * Rotation * Scale without the full products.
        r.m[i][0] *= s.x;
        r.m[i][1] *= s.y;
        r.m[i][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::InverseTRS(Vector3 t, Vector3 e, Vector3 s) {
    // A zero scale gives 0 here, where 1 / 0 would put infinity into the matrix.
    auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    Matrix4x4 rt = Rotation(e).Transposed();
    Matrix4x4 si = Scale({inv(s.x), inv(s.y), inv(s.z)});
    // The factors of TRS are inverted in reverse order; the transpose of a rotation is its
    // inverse.
    return si * rt * Translation(-t);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

// The bottom row is taken to be 0, 0, 0, 1, so there is no divide by w.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, as a direction or offset turns and scales but does not move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Vector3 Matrix4x4::ToEulerDegrees() const {
    constexpr double kRadToDeg = 180.0 / std::numbers::pi;
    // Rotation stores -sin(x) here. Rounding can push it slightly past 1, where asin would return
    // NaN, hence the clamp.
    double sx = -static_cast<double>(m[1][2]);
    if (sx > 1) sx = 1;
    if (sx < -1) sx = -1;
    double x = std::asin(sx);
    double y, z;
    if (std::abs(sx) < 0.9999999) {
        // Both arguments carry the factor cos(x), which is positive here because asin keeps x
        // between -90 and 90 degrees, so it cancels and the quadrant stays right.
        y = std::atan2(m[0][2], m[2][2]);
        z = std::atan2(m[1][0], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn on y.
        y = std::atan2(-m[2][0], m[0][0]);
        // With x at 90 only y - z can be recovered: y 50 and z 20 come back as y 30 and z 0.
        z = 0;
    }
    auto deg = [](double r) { return Wrap360(static_cast<float>(r * kRadToDeg)); };
    return {deg(x), deg(y), deg(z)};
}

}  // namespace engine
