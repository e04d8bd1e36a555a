/*
 * Checks Split and Clean through piece counts, signed areas and problem texts. Because Area is
 * signed, comparing it with a positive number also checks that a piece runs counter-clockwise, and
 * the summed areas are held against the outline's own to catch gaps and overlaps. Unusable
 * outlines share one parameterized test.
 */
#include "engine/physics/PolygonTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

float Area(const std::vector<b2Vec2>& p) {
  float twice = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) twice += b2Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * twice;
}

float TotalArea(const PolygonTriangulator::Result& r) {
  float sum = 0.0f;
  for (const auto& piece : r.pieces) sum += Area(piece);
  return sum;
}

TEST(PolygonTriangulator, ConvexOutlineStaysOnePieceCounterClockwise) {
  // Clockwise square.
  auto r = PolygonTriangulator::Split({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  ASSERT_TRUE(r.problem.empty());
  // ASSERT ends the test here, before pieces[0] could be read from an empty vector.
  ASSERT_EQ(r.pieces.size(), 1u);
  EXPECT_EQ(r.pieces[0].size(), 4u);
  EXPECT_FLOAT_EQ(Area(r.pieces[0]), 4.0f);
}

TEST(PolygonTriangulator, ConvexOutlineWithMoreCornersThanBox2DHoldsIsFanned) {
  std::vector<b2Vec2> circle;
  for (int i = 0; i < 20; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 20.0f;
    circle.push_back({std::cos(a), std::sin(a)});
  }
  auto r = PolygonTriangulator::Split(circle);
  ASSERT_TRUE(r.problem.empty());
  EXPECT_GT(r.pieces.size(), 1u);
  for (const auto& piece : r.pieces) EXPECT_LE(piece.size(), static_cast<size_t>(b2_maxPolygonVertices));
  // The fan uses the circle's own corners, so only rounding separates the two areas.
  EXPECT_NEAR(TotalArea(r), Area(circle), 1e-4f);
}

TEST(PolygonTriangulator, ConcaveOutlineIsClippedIntoTrianglesCoveringItsArea) {
  // An L shape of area 3.
  std::vector<b2Vec2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  auto r = PolygonTriangulator::Split(l);
  ASSERT_TRUE(r.problem.empty());
  // Clipping removes one corner per triangle until three are left, so 6 corners give 4 triangles.
  EXPECT_EQ(r.pieces.size(), 4u);
  EXPECT_NEAR(TotalArea(r), 3.0f, 1e-5f);
  for (const auto& piece : r.pieces) EXPECT_GT(Area(piece), 0.0f);
}

TEST(PolygonTriangulator, RepeatedAndCollinearCornersAreDropped) {
  auto cleaned = PolygonTriangulator::Clean({{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  // Of the seven corners, the second and the last (0, 0) go as repeats, and (1, 0) goes because it
  // lies between (0, 0) and (2, 0).
  EXPECT_EQ(cleaned.size(), 4u);
}

struct BadOutline {
  const char* name;
  std::vector<b2Vec2> points;
  const char* problem;
};

class PolygonTriangulatorBad : public ::testing::TestWithParam<BadOutline> {};

TEST_P(PolygonTriangulatorBad, GivesNoPiecesAndSaysWhy) {
  auto r = PolygonTriangulator::Split(GetParam().points);
  EXPECT_TRUE(r.pieces.empty());
  EXPECT_EQ(r.problem, GetParam().problem);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The bow tie's signed area is 0 as well, so its text depends on Split testing for crossings
// before area. The case names become part of the test names, so they must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonTriangulatorBad,
    ::testing::Values(
        BadOutline{"Empty", {}, "fewer than three distinct corners that enclose an area"},
        BadOutline{"TwoPoints", {{0, 0}, {1, 1}}, "fewer than three distinct corners that enclose an area"},
        BadOutline{"SamePointThrice", {{1, 1}, {1, 1}, {1, 1}}, "fewer than three distinct corners that enclose an area"},
        BadOutline{"AllOnALine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "fewer than three distinct corners that enclose an area"},
        BadOutline{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "its edges cross each other"},
        BadOutline{"NotANumber", {{0, 0}, {kNaN, 1}, {1, 0}}, "a corner is not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics
