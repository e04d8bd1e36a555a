/*
 * Cuts a polygon into triangles by repeatedly clipping a convex corner whose triangle holds no
 * other vertex. The input is first cleaned of repeated points, checked for area and crossing
 * edges, turned counter-clockwise and stripped of collinear points, in that order, because the
 * clipping loop relies on all of it. The geometry helpers rest on the sign of one cross product,
 * computed in double.
 */
#include "engine/nav/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>

namespace engine::nav {

namespace {

// Compared with the whole area, but also with a cross product, which is twice the area of a
// corner's triangle.
constexpr float kMinArea = 1e-6f;

// Twice the signed area of o, a, b, positive when they turn counter-clockwise: (0,0), (4,0), (0,3)
// gives 12. Widening before the subtraction avoids float rounding of the differences.
double Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Sums the cross products of neighbouring points; a clockwise 2 x 2 square gives -4.
double SignedArea(const std::vector<Vector2>& p) {
    double sum = 0.0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        sum += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return sum * 0.5;
}

// Opposite signs on both segments mean a true crossing. Otherwise a zero marks an end point on the
// other line, so touching and overlapping count as crossing too.
bool SegmentsCross(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    const double d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto onSegment = [](const Vector2& p, const Vector2& q, const Vector2& r) {
        // The point is already known to lie on the line, so a bounding box test is enough.
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool HasCrossingEdges(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a point by construction.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    }
    return false;
}

// Needs a counter-clockwise triangle. Points on its border count as inside, so a vertex touching
// the cut blocks the ear.
bool InsideTriangle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

bool PolygonTriangulator::Triangulate(const std::vector<Vector2>& polygon,
                                      std::vector<Triangle>& triangles, std::string& error) {
    std::vector<Vector2> p;
    p.reserve(polygon.size());
    for (const Vector2& v : polygon) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = "non-finite coordinate";
            return false;
        }
        if (p.empty() || p.back().x != v.x || p.back().y != v.y) p.push_back(v);
    }
    while (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
    if (p.size() < 3) {
        error = "fewer than three distinct points";
        return false;
    }
    const double area = SignedArea(p);
    if (std::fabs(area) < kMinArea) {
        error = "no area";
        return false;
    }
    if (HasCrossingEdges(p)) {
        error = "crossing edges";
        return false;
    }
    if (area < 0) std::reverse(p.begin(), p.end());

    // Collinear points are dropped first: they make zero-area ears.
    for (size_t i = 0; p.size() > 3 && i < p.size();) {
        const size_t prev = (i + p.size() - 1) % p.size(), next = (i + 1) % p.size();
        if (std::fabs(Cross(p[prev], p[i], p[next])) < kMinArea) {
            p.erase(p.begin() + long(i));
            // Removing a point changes the corners on both sides of it, so the scan starts over.
            i = 0;
        } else {
            ++i;
        }
    }

    // Triangles are gathered here and appended at the end, so a failure leaves the caller's list
    // untouched. Clipping n points yields n - 2 triangles.
    std::vector<Triangle> out;
    out.reserve(p.size() - 2);
    while (p.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            const size_t prev = (i + p.size() - 1) % p.size(), next = (i + 1) % p.size();
            const Vector2 &a = p[prev], &b = p[i], &c = p[next];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < p.size() && empty; ++k) {
                if (k == prev || k == i || k == next) continue;
                if (InsideTriangle(a, b, c, p[k])) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only rounding on near-degenerate input gets here.
            error = "no ear found";
            return false;
        }
    }
    out.push_back({p[0], p[1], p[2]});
    triangles.insert(triangles.end(), out.begin(), out.end());
    return true;
}

}  // namespace engine::nav
