#pragma once

#include <box2d/b2_math.h>

#include <string>
#include <vector>

namespace engine::physics {

// Splits a simple polygon outline into convex pieces Box2D can hold (at most
// b2_maxPolygonVertices corners each). A convex outline stays whole where it
// fits; a concave one is ear-clipped into triangles.
class PolygonTriangulator {
 public:
  struct Result {
    std::vector<std::vector<b2Vec2>> pieces;  // counter-clockwise, each convex
    std::string problem;                      // set when the outline is unusable
  };

  static Result Split(const std::vector<b2Vec2>& outline);

  // Drops repeated and collinear corners; what is left is the outline that
  // actually bounds an area.
  static std::vector<b2Vec2> Clean(const std::vector<b2Vec2>& outline);
};

}  // namespace engine::physics
