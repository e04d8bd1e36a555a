/*
 * Checks how a JSON navigation section becomes a mesh source: a good one is read and baked,
 * unusable polygons are dropped with a warning, and malformed input throws. The first test goes on
 * through NavMesh::Build and queries the result, so it also covers that obstacles cut the mesh and
 * area indices reach the hit mask. The other two stop at FromJson and compare message texts, so
 * rewording a message means changing them too.
 */
#include "engine/nav/NavMeshSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavMesh.h"

namespace engine::nav {
namespace {

TEST(NavMeshSource, ReadsTheSceneSection) {
    const auto section = nlohmann::json::parse(R"({
        "settings": { "cellSize": 0.5, "agentRadius": 1.0, "tileSize": 32, "maxObstacles": 8 },
        "walkableAreas": [
            { "points": [[0, 0], [20, 0], [20, 10], [0, 10]] },
            { "area": 4, "points": [[20, 0], [30, 0], [30, 10], [20, 10]] }
        ],
        "obstacles": [ { "points": [[8, 2], [12, 2], [12, 6], [8, 6]] } ]
    })");
    const NavMeshSource source = NavMeshSource::FromJson(section);
    EXPECT_EQ(source.Settings().cellSize, 0.5f);
    EXPECT_EQ(source.Settings().agentRadius, 1.0f);
    EXPECT_EQ(source.Settings().tileSize, 32);
    EXPECT_EQ(source.Settings().maxObstacles, 8);
    EXPECT_EQ(source.Settings().agentHeight, 2.0f);  // not given: default
    ASSERT_EQ(source.Areas().size(), 2u);
    EXPECT_EQ(source.Areas()[0].area, 0);
    EXPECT_EQ(source.Areas()[1].area, 4);
    // The obstacle is a square of four corners, which splits into two triangles.
    EXPECT_EQ(source.ObstacleTriangles().size(), 2u);

    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(source));
    NavMeshHit hit;
    // The obstacle spans 8..12 by 2..6, and the baked radius of 1 widens the hole to about 7..13
    // by 1..7. Its centre (10, 4) is thus some 3 units from walkable ground, far beyond the 0.05
    // searched.
    EXPECT_FALSE(mesh.SamplePosition({10, 0, 4}, hit, 0.05f, kAllAreas));  // obstacle
    // The middle of the second area, x 20..30 and y 0..10, stays clear of the edges after the
    // radius is taken off, and reports that area's bit, 16.
    ASSERT_TRUE(mesh.SamplePosition({25, 0, 5}, hit, 0.05f, kAllAreas));
    EXPECT_EQ(hit.mask, 1 << 4);
}

TEST(NavMeshSource, SkipsBadPolygonsAndKeepsTheRest) {
    // Only the last area can be used: the first has its corners on one line, 16 is one past the
    // highest index, and 4294967298 is 2^32 + 2, which would pass as 2 if it wrapped.
    const auto section = nlohmann::json::parse(R"({
        "walkableAreas": [
            { "points": [[0, 0], [5, 5], [10, 10]] },
            { "area": 16, "points": [[0, 0], [10, 0], [10, 10]] },
            { "area": 4294967298, "points": [[0, 0], [10, 0], [10, 10]] },
            { "points": [[0, 0], [10, 0], [10, 10], [0, 10]] }
        ],
        "obstacles": [ { "points": [[1, 1], [2, 2]] } ]
    })");
    LogCapture log;
    const NavMeshSource source = NavMeshSource::FromJson(section);
    EXPECT_EQ(source.Areas().size(), 1u);
    EXPECT_TRUE(source.ObstacleTriangles().empty());
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "navigation: walkable area polygon left out (fewer than three distinct corners that enclose an area)"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: walkable area index 16 outside 0..15, polygon left out"));
    // Same wording as for 16, but logged by FromJson itself, as this index never reaches
    // AddWalkableArea.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "navigation: walkable area index 4294967298 outside 0..15, polygon left out"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "navigation: obstacle polygon left out (fewer than three distinct corners that enclose an area)"));
}

TEST(NavMeshSource, MalformedSectionThrows) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The shape checks are ours and say what is wrong; a value of the wrong
    // type inside an otherwise well-formed section is the JSON library's error.
    const Case cases[] = {
        {R"([])", "navigation: section must be an object"},
        {R"({ "walkableAreas": [ { "area": 0 } ] })", "key 'points' not found"},
        {R"({ "walkableAreas": [ { "points": 3 } ] })", "navigation: \"points\" must be an array"},
        {R"({ "walkableAreas": [ { "points": [[0, 0, 0], [1, 0], [1, 1]] } ] })", "navigation: a point must be [x, y]"},
        {R"({ "walkableAreas": [ { "points": [["a", 0], [1, 0], [1, 1]] } ] })", "navigation: a point must be [x, y]"},
        {R"({ "settings": { "cellSize": "big" } })", "type must be number, but is string"},
        // Past int range: read as int they would wrap into 64 and 1024.
        {R"({ "settings": { "tileSize": 4294967360 } })", "\"tileSize\" must be a whole number within int range"},
        {R"({ "settings": { "maxObstacles": 4294968320 } })",
         "\"maxObstacles\" must be a whole number within int range"},
        {R"({ "settings": { "tileSize": -4294967232 } })", "\"tileSize\" must be a whole number within int range"},
        {R"({ "settings": { "tileSize": 64.5 } })", "\"tileSize\" must be a whole number within int range"},
        {R"({ "walkableAreas": [ { "area": "grass", "points": [[0, 0], [1, 0], [1, 1]] } ] })",
         "navigation: \"area\" must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            NavMeshSource::FromJson(nlohmann::json::parse(c.text));
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            // A substring is enough, since the JSON library puts its own prefix before its
            // messages. Catching std::exception covers both its errors and the runtime_error
            // thrown by the reader.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine::nav
