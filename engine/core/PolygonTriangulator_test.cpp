/*
 * Checks that Triangulate and SplitConvex accept and refuse the same outlines. Usable ones must
 * come out as the expected number of parts with positive areas that add up to the outline's own
 * area. Unusable ones must give the expected reason and leave the output lists empty. Both tests
 * walk a table and put the row's name in the trace.
 */
#include "engine/core/PolygonTriangulator.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

double Area(const std::vector<Vector2>& p) {
    double twice = 0.0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        twice += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return 0.5 * twice;
}

// Counter-clockwise corners on the unit circle, starting at (1, 0); the first is not repeated at
// the end.
std::vector<Vector2> Circle(int corners) {
    std::vector<Vector2> p;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / corners;
        p.push_back({float(std::cos(a)), float(std::sin(a))});
    }
    return p;
}

struct Usable {
    const char* name;
    std::vector<Vector2> polygon;
    // The corner count after cleaning, minus two: the closed ring lists 5 corners, keeps 4 and
    // gives 2.
    size_t triangles;
    size_t convexPieces;  // at most 8 corners each
    // The L is 4 * 1 + 1 * 3 = 7 and the U is 3 * 3 - 1 * 2 = 7.
    double area;
};

// Both forms cover the outline exactly, counter-clockwise, whatever its winding.
TEST(PolygonTriangulator, UsableOutlinesAreCoveredByTrianglesAndByConvexPieces) {
    // The convex rows up to the square stay whole, while the L and the U are concave and give as
    // many pieces as triangles. The 20-gon is over the limit of 8 and is fanned into 3.
    const Usable cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 1, 1, 6},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2, 1, 4},
        {"closed ring", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 2, 1, 4},
        {"repeated corner", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 1, 4},
        {"corner on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 1, 4},
        {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 4, 4, 7},
        {"U shape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 6, 6, 7},
        {"20-gon", Circle(20), 18, 3, Area(Circle(20))},
    };
    for (const Usable& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PolygonTriangulator::Triangle> triangles;
        std::string problem;
        ASSERT_TRUE(PolygonTriangulator::Triangulate(c.polygon, triangles, problem)) << problem;
        EXPECT_EQ(triangles.size(), c.triangles);
        double sum = 0.0;
        for (const auto& t : triangles) {
            const double a = Area({t[0], t[1], t[2]});
            // Area is signed, so this also fails for a clockwise triangle.
            EXPECT_GT(a, 0.0);
            sum += a;
        }
        // A gap alone would lower the sum and an overlap alone would raise it.
        EXPECT_NEAR(sum, c.area, 1e-5);

        std::vector<std::vector<Vector2>> pieces;
        ASSERT_TRUE(PolygonTriangulator::SplitConvex(c.polygon, 8, pieces, problem)) << problem;
        EXPECT_EQ(pieces.size(), c.convexPieces);
        sum = 0.0;
        for (const auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_GT(Area(piece), 0.0);
            sum += Area(piece);
        }
        EXPECT_NEAR(sum, c.area, 1e-5);
    }
}

struct Unusable {
    const char* name;
    std::vector<Vector2> polygon;
    const char* problem;
};

// One verdict for both forms: the collision shapes and the mesh refuse alike.
TEST(PolygonTriangulator, UnusableOutlinesAreRefusedByBothFormsForTheSameReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bow tie's signed area is 0 as well, but it is reported as crossing because the edges are
    // tested before the area. In the two squares, (2,2) appears twice without being adjacent, so
    // cleaning keeps both and they count as a touch. The notch reaches down to (2,0), on the edge
    // from (0,0) to (4,0).
    const Unusable cases[] = {
        {"empty", {}, "fewer than three distinct corners that enclose an area"},
        {"two points", {{0, 0}, {1, 1}}, "fewer than three distinct corners that enclose an area"},
        {"one point thrice", {{1, 1}, {1, 1}, {1, 1}}, "fewer than three distinct corners that enclose an area"},
        {"on a line", {{0, 0}, {1, 1}, {3, 3}}, "fewer than three distinct corners that enclose an area"},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "its edges cross each other"},
        {"crossing", {{0, 0}, {6, 0}, {6, 4}, {2, -2}}, "its edges cross each other"},
        {"notch touching the far edge",
         {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 0}, {1, 4}, {0, 4}},
         "its edges touch each other"},
        {"two squares touching at a corner",
         {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}},
         "its edges touch each other"},
        {"not a number", {{0, 0}, {nan, 0}, {0, 2}}, "a corner is not a finite number"},
        {"infinite", {{0, 0}, {inf, 0}, {0, 2}}, "a corner is not a finite number"},
    };
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PolygonTriangulator::Triangle> triangles;
        std::string problem;
        EXPECT_FALSE(PolygonTriangulator::Triangulate(c.polygon, triangles, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(triangles.empty());

        std::vector<std::vector<Vector2>> pieces;
        // A separate string, so the reason has to come from this call and not from the one above.
        std::string convexProblem;
        EXPECT_FALSE(PolygonTriangulator::SplitConvex(c.polygon, 8, pieces, convexProblem));
        EXPECT_EQ(convexProblem, c.problem);
        EXPECT_TRUE(pieces.empty());
    }
}

}  // namespace
}  // namespace engine
