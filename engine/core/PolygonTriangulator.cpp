/*
 * Checks an outline, then cuts it into triangles by clipping ears or, when it is convex, into a
 * fan of larger pieces. Triangulate and SplitConvex both start with Prepare, which cleans the
 * corners, tests the edges against each other and turns the outline counter-clockwise; the later
 * sign tests depend on that winding. A refusal returns false with the reason in `problem`, before
 * anything is appended to the caller's list.
 */
#include "engine/core/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// In double: products of float coordinates are exact there, so the sign
// tests below decide the same way for the same outline every time.
double Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    // Positive when o, a, b turn left, zero when they lie on one line.
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double Distance(const Vector2& a, const Vector2& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

bool Collinear(const Vector2& prev, const Vector2& cur, const Vector2& next) {
    // Cross divided by the two lengths is the sine of the turn, so the limit is an angle and does
    // not depend on scale. A spike that doubles back passes too, as does a zero-length side, where
    // the test reads 0 <= 0.
    return std::fabs(Cross(prev, cur, next)) <= 1e-6 * Distance(prev, cur) * Distance(cur, next);
}

double SignedArea(const std::vector<Vector2>& p) {
    double twice = 0.0;
    // j trails i and starts at the last corner, so the closing edge is counted; counter-clockwise
    // gives a positive sum.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        twice += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return 0.5 * twice;
}

// Tests the bounding box of a and b, so it means "on the segment" only once Cross has put p on
// their line.
bool Within(const Vector2& a, const Vector2& b, const Vector2& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

enum class Meeting { None, Touch, Cross };

Meeting Meet(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    const double d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // A proper crossing: each segment has its ends strictly on both sides of the other. For
    // (0,0)-(2,2) and (2,0)-(0,2), d1 to d4 are 4, -4, -4, 4.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return Meeting::Cross;
    if ((d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) || (d3 == 0 && Within(a, b, c)) ||
        (d4 == 0 && Within(a, b, d)))
        return Meeting::Touch;
    return Meeting::None;
}

// Edges that are not neighbours must not meet at all.
Meeting EdgesMeet(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    Meeting worst = Meeting::None;
    for (size_t i = 0; i < n; ++i) {
        // Starts at i + 2 because edges i and i + 1 share a corner, which would count as a touch.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            const Meeting m = Meet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]);
            if (m == Meeting::Cross) return m;
            // Keep looking, since a crossing found later outranks a touch.
            if (m == Meeting::Touch) worst = m;
        }
    }
    return worst;
}

bool InsideTriangle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The cleaned, counter-clockwise outline, or empty with `problem` set.
std::vector<Vector2> Prepare(const std::vector<Vector2>& polygon, std::string& problem) {
    for (const Vector2& v : polygon) {
        // Has to come before Clean, where a NaN distance fails the > 1e-6 test and the corner
        // would be dropped instead of reported.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            problem = "a corner is not a finite number";
            return {};
        }
    }
    std::vector<Vector2> p = PolygonTriangulator::Clean(polygon);
    if (p.size() < 3) {
        problem = "fewer than three distinct corners that enclose an area";
        return {};
    }
    switch (EdgesMeet(p)) {
        case Meeting::Cross: problem = "its edges cross each other"; return {};
        case Meeting::Touch: problem = "its edges touch each other"; return {};
        case Meeting::None: break;
    }
    const double area = SignedArea(p);
    if (std::fabs(area) < 1e-9) {
        problem = "it encloses no area";
        return {};
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    return p;
}

// Each pass cuts off one convex corner whose triangle holds no other corner, so n corners give n -
// 2 triangles. In (0,0) (4,0) (4,1) (1,1) (1,4) (0,4), corner (0,0) is passed over because (1,1)
// lies in its triangle, and (4,0) goes first. `p` must be counter-clockwise with at least three
// corners.
bool EarClip(std::vector<Vector2> p, std::vector<PolygonTriangulator::Triangle>& out, std::string& problem) {
    while (p.size() > 3) {
        const size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
            const Vector2 &a = p[prev], &b = p[i], &c = p[next];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k != prev && k != i && k != next) empty = !InsideTriangle(a, b, c, p[k]);
            }
            if (!empty) continue;
            // Copy the corners before the erase: a, b and c refer into `p`, whose elements shift.
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {
            // Only rounding on near-degenerate input gets here.
            problem = "it could not be split into triangles";
            return false;
        }
    }
    out.push_back({p[0], p[1], p[2]});
    return true;
}

}  // namespace

std::vector<Vector2> PolygonTriangulator::Clean(const std::vector<Vector2>& polygon) {
    std::vector<Vector2> p;
    p.reserve(polygon.size());
    for (const Vector2& v : polygon) {
        // Measured against the last corner kept, so a chain of tiny steps still yields a corner
        // once it has moved far enough.
        if (p.empty() || Distance(v, p.back()) > 1e-6) p.push_back(v);
    }
    while (p.size() > 1 && Distance(p.front(), p.back()) <= 1e-6) p.pop_back();
    bool removed = true;
    while (removed && p.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const size_t n = p.size();
            if (Collinear(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // Start over, since the removal changed the angle at both neighbours.
                break;
            }
        }
    }
    if (p.size() < 3) p.clear();
    return p;
}

bool PolygonTriangulator::Triangulate(const std::vector<Vector2>& polygon, std::vector<Triangle>& triangles,
                                      std::string& problem) {
    std::vector<Vector2> p = Prepare(polygon, problem);
    if (p.empty()) return false;
    std::vector<Triangle> out;
    out.reserve(p.size() - 2);
    // Clips into a local list, so a failure halfway leaves `triangles` as it was.
    if (!EarClip(std::move(p), out, problem)) return false;
    triangles.insert(triangles.end(), out.begin(), out.end());
    return true;
}

bool PolygonTriangulator::SplitConvex(const std::vector<Vector2>& polygon, size_t maxCorners,
                                      std::vector<std::vector<Vector2>>& pieces, std::string& problem) {
    std::vector<Vector2> p = Prepare(polygon, problem);
    if (p.empty()) return false;
    bool convex = true;
    for (size_t i = 0; i < p.size() && convex; ++i)
        convex = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) > 0;
    if (convex) {
        // Below 3 the step of limit - 2 would be zero or wrap around.
        const size_t limit = std::max<size_t>(3, maxCorners);
        // A piece is p[0] plus a run of corners, and the next run starts on the last corner of
        // this one, so the two share a diagonal. With 20 corners and a limit of 8 the runs are
        // 1-7, 7-13 and 13-19.
        for (size_t start = 1; start + 1 < p.size(); start += limit - 2) {
            std::vector<Vector2> piece{p[0]};
            for (size_t k = start; k < p.size() && piece.size() < limit; ++k) piece.push_back(p[k]);
            pieces.push_back(std::move(piece));
        }
        return true;
    }
    std::vector<Triangle> triangles;
    if (!EarClip(std::move(p), triangles, problem)) return false;
    for (const Triangle& t : triangles) pieces.push_back({t[0], t[1], t[2]});
    return true;
}

}  // namespace engine
