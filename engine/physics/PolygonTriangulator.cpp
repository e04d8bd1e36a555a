/*
 * Cuts an outline into counter-clockwise convex pieces, or gives the reason why it cannot. Split
 * rejects non-finite corners, lets Clean drop those that bound nothing, then turns down outlines
 * that cross themselves or enclose almost no area. The rest is put in counter-clockwise order,
 * which the later corner tests rely on. A convex outline becomes a fan around its first corner; a
 * concave one loses one triangle at a time.
 */
#include "engine/physics/PolygonTriangulator.h"

#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

// In effect compares the sine of the turn with 1e-6, so the result does not depend on the edge
// lengths. A spike that doubles back counts too.
bool Collinear(b2Vec2 prev, b2Vec2 cur, b2Vec2 next) {
  const b2Vec2 a = cur - prev;
  const b2Vec2 b = next - cur;
  return std::fabs(b2Cross(a, b)) <= 1e-6f * a.Length() * b.Length();
}

float SignedArea(const std::vector<b2Vec2>& p) {
  float twice = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) twice += b2Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * twice;
}

// The signs are strict: segments that only touch at an end or lie along one line do not count as
// crossing.
bool SegmentsCross(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 d) {
  const float d1 = Cross(c, d, a);
  const float d2 = Cross(c, d, b);
  const float d3 = Cross(a, b, c);
  const float d4 = Cross(a, b, d);
  return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
         ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

bool SelfIntersecting(const std::vector<b2Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  }
  return false;
}

// Holds for a counter-clockwise a, b, c; a point on an edge counts as inside.
bool InsideTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

}  // namespace

std::vector<b2Vec2> PolygonTriangulator::Clean(const std::vector<b2Vec2>& outline) {
  std::vector<b2Vec2> p;
  p.reserve(outline.size());
  for (const b2Vec2& v : outline) {
    if (p.empty() || (v - p.back()).Length() > 1e-6f) p.push_back(v);
  }
  while (p.size() > 1 && (p.front() - p.back()).Length() <= 1e-6f) p.pop_back();
  bool removed = true;
  while (removed && p.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const size_t n = p.size();
      if (Collinear(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
        // At i = 0 this wraps around and the loop's ++i brings it back to 0, so the corner that
        // moved into the gap is tested next.
        --i;
      }
    }
  }
  return p;
}

PolygonTriangulator::Result PolygonTriangulator::Split(const std::vector<b2Vec2>& outline) {
  Result result;
  for (const b2Vec2& v : outline) {
    if (!v.IsValid()) {
      result.problem = "a corner is not a finite number";
      return result;
    }
  }
  std::vector<b2Vec2> p = Clean(outline);
  if (p.size() < 3) {
    result.problem = "fewer than three distinct corners that enclose an area";
    return result;
  }
  if (SelfIntersecting(p)) {
    result.problem = "its edges cross each other";
    return result;
  }
  const float area = SignedArea(p);
  if (std::fabs(area) < 1e-9f) {
    result.problem = "it encloses no area";
    return result;
  }
  if (area < 0.0f) std::reverse(p.begin(), p.end());

  bool convex = true;
  for (size_t i = 0; i < p.size() && convex; ++i) {
    convex = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) > 0.0f;
  }
  if (convex) {
    // A fan of pieces sharing the first corner keeps each within Box2D's limit.
    const size_t limit = b2_maxPolygonVertices;
    // The step is two less than the limit because a piece repeats p[0] and the last corner of the
    // piece before. With a limit of 8, 20 corners give 1 to 7, 7 to 13 and 13 to 19.
    for (size_t start = 1; start + 1 < p.size(); start += limit - 2) {
      std::vector<b2Vec2> piece{p[0]};
      for (size_t k = start; k < p.size() && piece.size() < limit; ++k) piece.push_back(p[k]);
      result.pieces.push_back(std::move(piece));
    }
    return result;
  }

  std::vector<b2Vec2> rest = p;
  while (rest.size() > 3) {
    const size_t n = rest.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const b2Vec2 a = rest[(i + n - 1) % n];
      const b2Vec2 b = rest[i];
      const b2Vec2 c = rest[(i + 1) % n];
      // A reflex or straight corner cannot be an ear.
      if (Cross(a, b, c) <= 0.0f) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        empty = !InsideTriangle(rest[k], a, b, c);
      }
      if (!empty) continue;
      result.pieces.push_back({a, b, c});
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // A pass that removes no corner would repeat forever. The triangles cut so far are dropped, so
    // a problem comes with no pieces.
    if (!clipped) {
      result.pieces.clear();
      result.problem = "it could not be split into triangles";
      return result;
    }
  }
  result.pieces.push_back(rest);
  return result;
}

}  // namespace engine::physics
