/*
 * Checks how a shape description plus an object transform becomes collision geometry, and what
 * that geometry answers. Small builders fill the descriptions, and Make turns them into geometry
 * while expecting no complaint, so most tests are one line of construction and one question about
 * bounds, containment, overlap or a ray. Descriptions that must be refused go straight to Build
 * instead, because there the problem text is itself the result. Many cases come in pairs just
 * inside and just outside a limit, so loosening a tolerance in the geometry shows up here.
 */
#include "engine/physics/ColliderGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

// The size is the full width and height and the offset is the centre: Box({2, 1}, {1, 0}) covers
// (0, -0.5) to (2, 0.5).
ShapeDesc Box(b2Vec2 size, b2Vec2 offset = {0, 0}) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.offset = offset;
    return s;
}

ShapeDesc Circle(float radius, b2Vec2 offset = {0, 0}) {
    ShapeDesc s;
    s.kind = ShapeKind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

// Serves polygons and edges alike, since both are described by points; the kind decides whether
// the last point joins back to the first.
ShapeDesc Outline(ShapeKind kind, std::vector<b2Vec2> points) {
    ShapeDesc s;
    s.kind = kind;
    s.points = std::move(points);
    return s;
}

// For shapes that ought to build. A complaint is recorded as a failure without stopping the test,
// so the geometry is returned even then and later checks may fail as a consequence.
ColliderGeometry Make(const ShapeDesc& desc, const PlaneTransform& t = {}) {
    std::string problem;
    ColliderGeometry g = ColliderGeometry::Build(desc, t, problem);
    EXPECT_EQ(problem, "");
    return g;
}

// The name becomes the suffix of the generated test's name, so it must be unique in its list and
// made of letters and digits.
struct PlacedBox {
    const char* name;
    PlaneTransform transform;
    b2Vec2 lower;
    b2Vec2 upper;
};

class ColliderGeometryPlacement : public ::testing::TestWithParam<PlacedBox> {};

// A 2 x 1 box offset by (1, 0) under various object transforms.
TEST_P(ColliderGeometryPlacement, BoundsFollowTheTransform) {
    const PlacedBox& c = GetParam();
    // The offset passes through the transform along with the corners, which is why the box is off
    // centre: a mirror or turn that ignored the offset would give different bounds.
    ColliderGeometry g = Make(Box({2, 1}, {1, 0}), c.transform);
    EXPECT_NEAR(g.Aabb().lowerBound.x, c.lower.x, 1e-5f);
    EXPECT_NEAR(g.Aabb().lowerBound.y, c.lower.y, 1e-5f);
    EXPECT_NEAR(g.Aabb().upperBound.x, c.upper.x, 1e-5f);
    EXPECT_NEAR(g.Aabb().upperBound.y, c.upper.y, 1e-5f);
}

// A transform lists its position, then where the x axis goes, then where the y axis goes. In
// TurnedQuarter x becomes (0, 1) and y becomes (-1, 0), so the box's x range 0..2 turns into y
// 0..2 and its y range of half a unit either way lands on x.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderGeometryPlacement,
    ::testing::Values(PlacedBox{"Identity", {}, {0, -0.5f}, {2, 0.5f}},
                      PlacedBox{"Moved", PlaneTransform::Translation({10, 5}), {10, 4.5f}, {12, 5.5f}},
                      PlacedBox{"Scaled", {{0, 0}, {2, 0}, {0, 3}}, {0, -1.5f}, {4, 1.5f}},
                      PlacedBox{"MirroredFacing", {{0, 0}, {-1, 0}, {0, 1}}, {-2, -0.5f}, {0, 0.5f}},
                      PlacedBox{"TurnedQuarter", {{0, 0}, {0, 1}, {-1, 0}}, {-0.5f, 0}, {0.5f, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderGeometry, CircleRadiusFollowsTheLargerAxisScale) {
    // The centre is 3 + 1 * 2 = 5, and the radius is 0.5 times the larger of the scales 2 and 4,
    // giving 2. The circle stays round instead of becoming an ellipse, so it reaches 2 on x as
    // well, where the scale is the smaller one.
    ColliderGeometry g = Make(Circle(0.5f, {1, 0}), {{3, 0}, {2, 0}, {0, 4}});
    EXPECT_FLOAT_EQ(g.Aabb().lowerBound.x, 5.0f - 2.0f);
    EXPECT_FLOAT_EQ(g.Aabb().upperBound.x, 5.0f + 2.0f);
    EXPECT_TRUE(g.Contains({5, 1.9f}));
    EXPECT_FALSE(g.Contains({5, 2.1f}));
}

TEST(ColliderGeometry, ConcavePolygonContainsOnlyItsOwnArea) {
    // An L shape whose missing corner is the square from (1, 1) to (2, 2). The point (1.5, 1.5)
    // lies on the line from (2, 1) to (1, 2), so a convex hull of the corners would wrongly take
    // it in.
    ColliderGeometry g = Make(Outline(ShapeKind::Polygon, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    EXPECT_TRUE(g.Contains({0.5f, 1.5f}));
    EXPECT_TRUE(g.Contains({1.5f, 0.5f}));
    EXPECT_FALSE(g.Contains({1.5f, 1.5f}));
}

TEST(ColliderGeometry, EdgeHasNoInsideButOverlapsWhatItCrosses) {
    ColliderGeometry edge = Make(Outline(ShapeKind::Edge, {{-5, 0}, {0, 0}, {0, 5}}));
    // The point lies exactly on the first segment and still is not contained.
    EXPECT_FALSE(edge.Contains({-1, 0}));
    // The first two boxes straddle one segment each, the level one and the upright one; the third
    // starts at x = 1.5, clear of both.
    EXPECT_TRUE(edge.Overlaps(Make(Box({1, 1}, {-2, 0}))));
    EXPECT_TRUE(edge.Overlaps(Make(Box({1, 1}, {0, 3}))));
    EXPECT_FALSE(edge.Overlaps(Make(Box({1, 1}, {2, 2}))));
}

TEST(ColliderGeometry, TouchingCountsAndANearMissDoesNot) {
    // This box ends at x = 1. The next one starts there and shares a side with it, while the last
    // starts at 1.003.
    ColliderGeometry a = Make(Box({1, 1}, {0.5f, 0.5f}));
    EXPECT_TRUE(a.Overlaps(Make(Box({1, 1}, {1.5f, 0.5f}))));
    // Box2D's default polygon skin (0.01) would report this gap as touching.
    EXPECT_FALSE(a.Overlaps(Make(Box({1, 1}, {1.503f, 0.5f}))));
}

TEST(ColliderGeometry, SmallShapesDeepInsideLargeOnesOverlap) {
    const ColliderGeometry large = Make(Box({100, 100}));
    // The outlines here do not meet, so a test that looked just for crossing edges would miss
    // these pairs.
    EXPECT_TRUE(large.Overlaps(Make(Box({1, 1}))));
    EXPECT_TRUE(large.Overlaps(Make(Circle(0.5f, {3, 3}))));
    EXPECT_TRUE(large.Overlaps(Make(Outline(ShapeKind::Edge, {{-1, 0}, {1, 0}}))));
    EXPECT_TRUE(Make(Circle(50)).Overlaps(Make(Box({1, 1}, {2, 0}))));
    EXPECT_TRUE(Make(Circle(50)).Overlaps(Make(Circle(1, {10, 0}))));
}

TEST(ColliderGeometry, RoundShapesTouchExactly) {
    const ColliderGeometry unit = Make(Circle(1));
    // The limits are exact sums: two unit circles meet at a distance of 2, and the edge and the
    // box below both begin at x = 1. Moving any of them by 0.001 must part them.
    EXPECT_TRUE(unit.Overlaps(Make(Circle(1, {2, 0}))));
    EXPECT_FALSE(unit.Overlaps(Make(Circle(1, {2.001f, 0}))));
    EXPECT_TRUE(unit.Overlaps(Make(Outline(ShapeKind::Edge, {{1, 0}, {3, 0}}))));
    EXPECT_FALSE(unit.Overlaps(Make(Outline(ShapeKind::Edge, {{1.001f, 0}, {3, 0}}))));
    EXPECT_TRUE(unit.Overlaps(Make(Box({2, 2}, {2, 0}))));
    EXPECT_FALSE(unit.Overlaps(Make(Box({2, 2}, {2.001f, 0}))));
    // Near a box corner the gap is diagonal: (1.5, 1.5) is 0.707 from the corner (1, 1) and beyond reach.
    EXPECT_FALSE(Make(Circle(0.7f, {1.5f, 1.5f})).Overlaps(Make(Box({2, 2}))));
    EXPECT_TRUE(Make(Circle(0.71f, {1.5f, 1.5f})).Overlaps(Make(Box({2, 2}))));
}

// An unturned box is tested as its bounds: the same verdicts whichever side
// asks, and the corner gap still diagonal.
TEST(ColliderGeometry, AnUnturnedBoxIsItsBoundsAndMeetsCirclesTheSameFromEitherSide) {
    const float turn = 0.5f;
    // The images of the axes under a turn of half a radian, which leaves the box's sides slanted.
    const PlaneTransform turned{{0, 0}, {std::cos(turn), std::sin(turn)}, {-std::sin(turn), std::cos(turn)}};
    // Mirroring and uneven scaling keep the sides parallel to the axes, so the box still equals
    // its bounds.
    const PlaneTransform mirrored{{3, 1}, {-1, 0}, {0, 2}};
    EXPECT_TRUE(Make(Box({2, 1})).IsAxisBox());
    EXPECT_TRUE(Make(Box({2, 1}, {1, 0}), mirrored).IsAxisBox());
    EXPECT_FALSE(Make(Box({2, 1}), turned).IsAxisBox());
    EXPECT_FALSE(Make(Circle(1)).IsAxisBox());
    EXPECT_FALSE(Make(Outline(ShapeKind::Polygon, {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}})).IsAxisBox());

    const ColliderGeometry box = Make(Box({2, 1}, {1, 0.5f}));  // (0, 0) to (2, 1)
    struct Case {
        b2Vec2 centre;
        float radius;
        bool meets;
    };
    // Distances are to the nearest point of the box: 0 for the centre inside it, 1 for (3, 0.5), 2
    // for (1, -2), about 1.414 for (3, 2) against the corner (2, 1), and about 0.707 for (-0.5,
    // -0.5) against (0, 0).
    for (const Case& c : {Case{{1, 0.5f}, 0.1f, true}, Case{{3, 0.5f}, 1.0f, true}, Case{{3, 0.5f}, 0.99f, false},
                          Case{{1, -2}, 2.0f, true}, Case{{3, 2}, 1.42f, true}, Case{{3, 2}, 1.41f, false},
                          Case{{-0.5f, -0.5f}, 0.70f, false}, Case{{-0.5f, -0.5f}, 0.71f, true}}) {
        SCOPED_TRACE(testing::Message() << c.centre.x << ", " << c.centre.y << " r " << c.radius);
        const ColliderGeometry circle = Make(Circle(c.radius, c.centre));
        EXPECT_EQ(box.Overlaps(circle), c.meets);
        EXPECT_EQ(circle.Overlaps(box), c.meets);
    }
    EXPECT_TRUE(box.Contains({2, 1}));
    EXPECT_FALSE(box.Contains({2.001f, 1}));
}

TEST(ColliderGeometry, RayCastReportsTheNearestPiece) {
    ColliderGeometry g = Make(Outline(ShapeKind::Polygon, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    // The ray is 10 long and meets the left side at x = 0 after 1, hence the fraction 0.1 and a
    // normal facing back along -x. Whatever pieces the L is built from, a farther one must not
    // win.
    b2RayCastInput in{{-1, 0.5f}, {9, 0.5f}, 1.0f};
    b2RayCastOutput out;
    // Stops the test on a miss, since the output would then hold nothing worth comparing.
    ASSERT_TRUE(g.RayCast(in, out));
    EXPECT_NEAR(out.fraction, 0.1f, 1e-6f);
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-6f);
}

struct BadShape {
    const char* name;
    ShapeDesc desc;
    PlaneTransform transform;
    const char* problem;
};

class ColliderGeometryBad : public ::testing::TestWithParam<BadShape> {};

TEST_P(ColliderGeometryBad, IsEmptyAndSaysWhy) {
    std::string problem;
    ColliderGeometry g = ColliderGeometry::Build(GetParam().desc, GetParam().transform, problem);
    // A refused shape must answer no to everything asked here, even for the origin and for a large
    // box around it.
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(problem, GetParam().problem);
    EXPECT_FALSE(g.Contains({0, 0}));
    EXPECT_FALSE(g.Overlaps(Make(Box({100, 100}))));
}

// NaN makes ordered comparisons false, so a check written as size <= 0 would let it through; the
// cases below hold the checks to refusing it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The texts are compared whole, so rewording a message means changing it here. CrossedPolygon has
// four distinct corners, but its sides from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at
// (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderGeometryBad,
    ::testing::Values(
        BadShape{"ZeroBox", Box({0, 1}), {}, "its size must be positive"},
        BadShape{"NegativeBox", Box({-1, 1}), {}, "its size must be positive"},
        BadShape{"NaNBox", Box({kNaN, 1}), {}, "its size must be positive"},
        BadShape{"InfiniteBox", Box({kInf, 1}), {}, "its size must be positive"},
        BadShape{"ZeroCircle", Circle(0.0f), {}, "its radius must be positive"},
        BadShape{"NegativeCircle", Circle(-2.0f), {}, "its radius must be positive"},
        BadShape{"BoxOnFlattenedObject", Box({1, 1}), {{0, 0}, {1, 0}, {0, 0}}, "its object is scaled to nothing"},
        BadShape{"CircleOnVanishedObject", Circle(1.0f), {{0, 0}, {0, 0}, {0, 0}}, "its object is scaled to nothing"},
        BadShape{"NonFiniteTransform", Box({1, 1}), PlaneTransform::Translation({kNaN, 0}),
                 "its object's transform is not finite"},
        BadShape{"NonFiniteOffset", Box({1, 1}, {kInf, 0}), {}, "its offset is not finite"},
        BadShape{"DegeneratePolygon",
                 Outline(ShapeKind::Polygon, {{0, 0}, {1, 1}, {2, 2}}),
                 {},
                 "fewer than three distinct corners that enclose an area"},
        BadShape{"CrossedPolygon",
                 Outline(ShapeKind::Polygon, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}),
                 {},
                 "its edges cross each other"},
        BadShape{"OnePointEdge", Outline(ShapeKind::Edge, {{0, 0}}), {}, "an edge needs at least two points"},
        BadShape{"CollapsedEdge", Outline(ShapeKind::Edge, {{1, 1}, {1, 1}, {1, 1}}), {}, "all its points coincide"},
        BadShape{"NaNEdge", Outline(ShapeKind::Edge, {{0, 0}, {kNaN, 1}}), {}, "a point is not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderGeometry, MakePolygonRefusesCornersWithoutArea) {
    b2PolygonShape out;
    const b2Vec2 line[3] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_FALSE(ColliderGeometry::MakePolygon(line, 3, out));
    // Box2D wants corners counterclockwise, so these must be put in order before Validate can
    // accept the result.
    const b2Vec2 clockwise[3] = {{0, 0}, {0, 1}, {1, 0}};
    ASSERT_TRUE(ColliderGeometry::MakePolygon(clockwise, 3, out));
    EXPECT_TRUE(out.Validate());
    // No skin around the polygon: this is what lets a gap of 0.003 count as apart.
    EXPECT_EQ(out.m_radius, 0.0f);
}

}  // namespace
}  // namespace engine::physics
