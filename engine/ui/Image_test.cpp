/*
 * Checks the geometry from Image::FillTriangles as plain numbers, with no scene or drawing. Area
 * measures how much of the unit square a fill covers and Covers tells where it lies, so a fill of
 * the right size on the wrong side still fails.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::ui {
namespace {

// Half the cross product of two edges is a triangle's area, and the absolute value makes winding
// irrelevant. Overlapping triangles would count twice.
float Area(const std::vector<Vector2>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// The point is in a triangle when its three edge tests do not mix signs, whichever way the
// triangle winds; a point on an edge counts as covered.
bool Covers(const std::vector<Vector2>& tris, Vector2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        auto side = [&](Vector2 a, Vector2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        float d1 = side(tris[i], tris[i + 1]), d2 = side(tris[i + 1], tris[i + 2]), d3 = side(tris[i + 2], tris[i]);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(Image, RadialFillCoversItsShareFromTheOrigin) {
    // The sweep is an angle; on the square its area matches at every eighth.
    for (float amount : {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.875f, 1.0f}) {
        // An amount of 0.125 sweeps 45 degrees, from the middle of the top edge to a corner: a
        // triangle with legs of 0.5, so an area of 0.125.
        EXPECT_NEAR(Area(Image::FillTriangles(FillMethod::Radial360, 2, amount, true)), amount, 1e-4) << amount;
    }
    float last = 0;
    // Between the eighths the area is not the amount itself, so these steps ask just that it
    // grows.
    for (int i = 1; i <= 20; ++i) {
        float a = Area(Image::FillTriangles(FillMethod::Radial360, 1, i / 20.0f, true));
        EXPECT_GT(a, last);
        last = a;
    }
    // From the top, clockwise: a quarter is the upper-right square.
    auto q = Image::FillTriangles(FillMethod::Radial360, 2, 0.25f, true);
    EXPECT_TRUE(Covers(q, {0.9f, 0.9f}));
    EXPECT_FALSE(Covers(q, {0.1f, 0.9f}));
    EXPECT_FALSE(Covers(q, {0.9f, 0.1f}));
    // Counter-clockwise from the bottom: the lower-right square first.
    auto ccw = Image::FillTriangles(FillMethod::Radial360, 0, 0.25f, false);
    EXPECT_TRUE(Covers(ccw, {0.9f, 0.1f}));
    EXPECT_FALSE(Covers(ccw, {0.1f, 0.1f}));
}

TEST(Image, BarsFillFromTheirOrigin) {
    auto left = Image::FillTriangles(FillMethod::Horizontal, 0, 0.3f, true);
    EXPECT_NEAR(Area(left), 0.3f, 1e-5);
    EXPECT_TRUE(Covers(left, {0.2f, 0.5f}));
    EXPECT_FALSE(Covers(left, {0.4f, 0.5f}));
    auto right = Image::FillTriangles(FillMethod::Horizontal, 1, 0.3f, true);
    EXPECT_TRUE(Covers(right, {0.8f, 0.5f}));
    auto top = Image::FillTriangles(FillMethod::Vertical, 1, 0.5f, true);
    EXPECT_TRUE(Covers(top, {0.5f, 0.9f}));
    EXPECT_FALSE(Covers(top, {0.5f, 0.1f}));
    EXPECT_TRUE(Image::FillTriangles(FillMethod::Vertical, 0, -1, true).empty());
}

}  // namespace
}  // namespace engine::ui
