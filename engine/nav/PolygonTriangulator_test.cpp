/*
 * Runs Triangulate over two tables, one of polygons it must split and one of polygons it must
 * refuse. Good cases check the triangle count, the winding and the total area, so a missing or
 * flipped triangle shows up. Bad cases check the exact error text and that no triangles were
 * handed out.
 */
#include "engine/nav/PolygonTriangulator.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace engine::nav {
namespace {

// Signed area, positive for counter-clockwise corners, so one value checks both winding and size.
double Area(const PolygonTriangulator::Triangle& t) {
    return 0.5 * ((double(t[1].x) - t[0].x) * (double(t[2].y) - t[0].y) -
                  (double(t[1].y) - t[0].y) * (double(t[2].x) - t[0].x));
}

struct GoodCase {
    const char* name;
    std::vector<Vector2> polygon;
    size_t triangles;
    double area;
};

TEST(PolygonTriangulator, SplitsSimplePolygonsIntoCounterClockwiseTriangles) {
    // Repeated and collinear points must not add triangles, so all the squares give two. The L has
    // six corners, hence four triangles, and area 4 + 3 = 7; the U has eight corners, hence six,
    // and area 3 + 2 + 2 = 7.
    const GoodCase cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 1, 6},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2, 4},
        {"closed ring", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 2, 4},
        {"repeated point", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4},
        {"point on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4},
        {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 4, 7},
        {"U shape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 6, 7},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PolygonTriangulator::Triangle> triangles;
        std::string error;
        ASSERT_TRUE(PolygonTriangulator::Triangulate(c.polygon, triangles, error)) << error;
        EXPECT_EQ(triangles.size(), c.triangles);
        double sum = 0.0;
        for (const auto& t : triangles) {
            EXPECT_GT(Area(t), 0.0);
            sum += Area(t);
        }
        EXPECT_NEAR(sum, c.area, 1e-9);
    }
}

struct BadCase {
    const char* name;
    std::vector<Vector2> polygon;
    const char* error;
};

TEST(PolygonTriangulator, RefusesDegeneratePolygons) {
    // The order of the checks decides the error: the two halves of the bow tie cancel to zero area
    // before its crossing is looked for. The "crossing" case has a net area of 2, so it gets past
    // that check and fails on its edges.
    const BadCase cases[] = {
        {"empty", {}, "fewer than three distinct points"},
        {"two points", {{0, 0}, {1, 1}}, "fewer than three distinct points"},
        {"one point thrice", {{1, 1}, {1, 1}, {1, 1}}, "fewer than three distinct points"},
        {"collinear", {{0, 0}, {1, 1}, {3, 3}}, "no area"},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "no area"},
        {"crossing", {{0, 0}, {6, 0}, {6, 4}, {2, -2}}, "crossing edges"},
        {"not a number", {{0, 0}, {NAN, 0}, {0, 2}}, "non-finite coordinate"},
        {"infinite", {{0, 0}, {INFINITY, 0}, {0, 2}}, "non-finite coordinate"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PolygonTriangulator::Triangle> triangles;
        std::string error;
        EXPECT_FALSE(PolygonTriangulator::Triangulate(c.polygon, triangles, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(triangles.empty());
    }
}

}  // namespace
}  // namespace engine::nav
