/*
 * Checks the baked navigation mesh against positions worked out by hand, then live carving against
 * box geometry. The first tests build a NavMesh from a NavMeshSource and ask it for samples, rays
 * and paths. The carving tests go through NavWorld: an obstacle is created, given a box and set to
 * carve, and the mesh is probed with OnMesh once Update or FlushCarving has applied the change.
 * Expected figures rest on an agent radius of 0.5, so floors shrink and boxes grow by that much on
 * each side. Tests that compute a footprint themselves skip points near its edge.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {
namespace {

using testing::IslandLayout;
using testing::PathLength;
using testing::Rect;
using testing::TwoCorridorLayout;
using testing::WallLayout;

// Answers through a sample with a reach of 0.05 at height 0, in any area. A point just outside the
// mesh still counts as on it, so probes should stay further than 0.05 from an edge whose side
// matters.
bool OnMesh(const NavMesh& mesh, float x, float z) {
    NavMeshHit hit;
    return mesh.SamplePosition({x, 0, z}, hit, 0.05f, kAllAreas);
}

TEST(NavMesh, BakedFloorKeepsTheAgentRadiusFromItsEdges) {
    NavMesh mesh;
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 20, 20));
    ASSERT_TRUE(mesh.Build(source));
    EXPECT_TRUE(OnMesh(mesh, 10, 10));
    // The mesh starts at x 0.5. So 0.6 lies inside, while 0.3 is 0.2 short of it, well past the
    // 0.05 reach of OnMesh.
    EXPECT_TRUE(OnMesh(mesh, 0.6f, 10));
    EXPECT_FALSE(OnMesh(mesh, 0.3f, 10));
    EXPECT_FALSE(OnMesh(mesh, 25, 10));
}

TEST(NavMesh, StaticObstacleIsCutOut) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(WallLayout()));
    EXPECT_FALSE(OnMesh(mesh, 15, 7));
    EXPECT_FALSE(OnMesh(mesh, 13.7f, 7));  // within the radius of the wall
    EXPECT_TRUE(OnMesh(mesh, 13.3f, 7));
    EXPECT_TRUE(OnMesh(mesh, 15, 17));  // above the wall's end
}

// One query and its answer. When found is false the test stops after the flags, so expected is
// left empty in those rows.
struct SampleCase {
    const char* name;
    Vector3 source;
    float maxDistance;
    bool found;
    Vector3 expected;
};

// The limits sit just either side of the true distance. From x -2.5 to the edge at 0.5 is 3.0, so
// 5.0 finds it and 2.9 does not. From (23.5, 23.5) to the corner (19.5, 19.5) is 4 on both axes,
// about 5.66, so 6.0 finds it and 5.5 does not. A distance of 0 still finds a point that is on the
// mesh, but a negative one finds nothing.
TEST(NavMesh, SamplePositionReturnsTheNearestMeshPoint) {
    NavMesh mesh;
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 20, 20));
    ASSERT_TRUE(mesh.Build(source));
    // The mesh spans 0.5..19.5 on both axes.
    const SampleCase cases[] = {
        {"inside", {7, 0, 8}, 0.0f, true, {7, 0, 8}},
        {"left of the edge", {-2.5f, 0, 8}, 5.0f, true, {0.5f, 0, 8}},
        {"too far left", {-2.5f, 0, 8}, 2.9f, false, {}},
        {"beyond a corner", {23.5f, 0, 23.5f}, 6.0f, true, {19.5f, 0, 19.5f}},
        {"corner out of reach", {23.5f, 0, 23.5f}, 5.5f, false, {}},
        {"far away, huge radius", {500, 0, 8}, 1e9f, true, {19.5f, 0, 8}},
        {"negative distance", {7, 0, 8}, -1.0f, false, {}},
        {"not a number", {NAN, 0, 8}, 5.0f, false, {}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        // An assertion, because the position checks below mean nothing once the found flag is
        // wrong.
        ASSERT_EQ(mesh.SamplePosition(c.source, hit, c.maxDistance, kAllAreas), c.found);
        // The flag in the hit must agree with the return value on failure too, for callers that
        // look at the hit alone.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.01f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.01f);
        // Measured from the returned position rather than the expected one, so that any height
        // difference between source and mesh is included.
        EXPECT_NEAR(hit.distance, (hit.position - c.source).Magnitude(), 1e-3f);
        // The mask is the bit of the area that was hit, and area 0 gives 1 << 0.
        EXPECT_EQ(hit.mask, 1);
    }
}

// Far off a mesh of many polygons the search cube holds thousands of them;
// the nearest must still be found.
TEST(NavMesh, SamplePositionFarOffADenseMeshFindsTheNearestPoint) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 200, 200));
    // Puts 1600 holes in the floor to break it into many polygons. The outer rim stays whole: the
    // first holes, widened, begin at 1.5 and the last end at 199, while the mesh runs from 0.5 to
    // 199.5. The expected points all lie on that rim.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const float x = 2.0f + 5.0f * float(i), y = 2.0f + 5.0f * float(j);
            source.AddObstacle(Rect(x, y, x + 1.5f, y + 1.5f));
        }
    }
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(source));
    const struct {
        Vector3 source;
        Vector3 expected;
    } cases[] = {
        {{-500, 0, 100}, {0.5f, 0, 100}},
        {{100, 0, -300}, {100, 0, 0.5f}},
        {{700, 0, 350}, {199.5f, 0, 199.5f}},
    };
    for (const auto& c : cases) {
        NavMeshHit hit;
        // A reach of 10000 takes in the whole mesh from each source, so distance alone cannot rule
        // out a polygon; the search has to pick the nearest itself.
        ASSERT_TRUE(mesh.SamplePosition(c.source, hit, 1e4f, kAllAreas));
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.01f) << c.source.x << ", " << c.source.z;
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.01f) << c.source.x << ", " << c.source.z;
    }
}

TEST(NavMesh, SamplePositionHonoursTheAreaMask) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 10, 10), 0);
    // The two floors share the edge x = 10, so the mesh runs on across it and the area alone tells
    // the halves apart.
    source.AddWalkableArea(Rect(10, 0, 20, 10), 3);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(source));
    NavMeshHit hit;
    ASSERT_TRUE(mesh.SamplePosition({15, 0, 5}, hit, 0.1f, kAllAreas));
    EXPECT_EQ(hit.mask, 1 << 3);
    // The source stands in area 3, which this mask leaves out. The nearest point of area 0 is on
    // the shared edge, 5 away and within the reach of 10, hence the bound of 10.01 on x.
    ASSERT_TRUE(mesh.SamplePosition({15, 0, 5}, hit, 10.0f, 1 << 0));
    EXPECT_EQ(hit.mask, 1 << 0);
    EXPECT_LT(hit.position.x, 10.01f);
    // No floor has area 5, so a long reach does not help.
    EXPECT_FALSE(mesh.SamplePosition({15, 0, 5}, hit, 10.0f, 1 << 5));
}

TEST(NavMesh, RaycastStopsAtAWall) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(WallLayout()));
    NavMeshHit hit;
    // A ray returns true when it is blocked, the opposite sense to SamplePosition. The hit lies
    // where the widened wall begins, near x 13.5, and the distance counts from the source at x 5,
    // giving about 8.5.
    ASSERT_TRUE(mesh.Raycast({5, 0, 7}, {25, 0, 7}, hit, kAllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 13.5f, 0.3f);
    EXPECT_NEAR(hit.position.z, 7.0f, 0.01f);
    EXPECT_NEAR(hit.distance, hit.position.x - 5.0f, 0.01f);
    EXPECT_LT(hit.normal.x, -0.9f);  // facing back towards the source
    EXPECT_EQ(hit.mask, 1);

    // This ray passes above the wall's end. An unblocked ray still fills in the hit: the position
    // is the ray's end and the distance its full length, 25 - 5 = 20.
    ASSERT_FALSE(mesh.Raycast({5, 0, 17}, {25, 0, 17}, hit, kAllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 25.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 20.0f, 1e-3f);

    // Off the mesh there is nothing to walk: blocked where it starts.
    ASSERT_TRUE(mesh.Raycast({-50, 0, 7}, {5, 0, 7}, hit, kAllAreas));
    // Compared exactly, since the source is to come back unchanged rather than snapped to the
    // mesh.
    EXPECT_EQ(hit.position.x, -50.0f);
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST(NavMesh, RaycastIsBlockedByAreasOutsideTheMask) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 10, 10), 0);
    source.AddWalkableArea(Rect(10, 0, 20, 10), 2);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(source));
    NavMeshHit hit;
    // With both areas allowed the change of area at x 10 is no obstacle. The next ray leaves area
    // 2 out of the mask and has to stop there as if at a wall.
    EXPECT_FALSE(mesh.Raycast({2, 0, 5}, {18, 0, 5}, hit, kAllAreas));
    ASSERT_TRUE(mesh.Raycast({2, 0, 5}, {18, 0, 5}, hit, 1 << 0));
    EXPECT_NEAR(hit.position.x, 10.0f, 0.3f);
}

TEST(NavMesh, CompletePathGoesAroundTheWall) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(WallLayout()));
    NavMeshPath path;
    ASSERT_TRUE(mesh.CalculatePath({5, 0, 5}, {25, 0, 5}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A straight walk would need two corners, its ends. At least one more is needed to get round
    // the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 5.0f, 1e-3f);
    EXPECT_NEAR(path.corners.back().x, 25.0f, 1e-3f);
    float highest = 0.0f;
    for (const Vector3& c : path.corners) highest = std::max(highest, c.z);
    // The ends are both at z 5, so a corner above 14 shows that the route climbs past the wall's
    // end instead of cutting through it.
    EXPECT_GT(highest, 14.0f);
}

TEST(NavMesh, ThinFenceBlocksWhereverItFallsOnTheCells) {
    // A 0.2-wide fence across the whole floor, thinner than a cell (0.25),
    // upright or slanted, at offsets that put it on or between cell centres.
    struct Fence {
        const char* name;
        float slant;  // how far its top lies to the right of its foot
        float offset;
    };
    const Fence fences[] = {
        {"upright on a centre", 0.0f, 0.0f},
        {"upright beside a centre", 0.0f, 0.05f},
        {"upright between centres", 0.0f, 0.13f},
        {"upright on the next", 0.0f, 0.2f},
        {"slanted", 4.0f, 0.0f},
        {"slanted between centres", 4.0f, 0.13f},
        {"steeply slanted", 12.0f, 0.07f},
    };
    for (const Fence& f : fences) {
        SCOPED_TRACE(f.name);
        NavMeshSource source;
        source.AddWalkableArea(Rect(0, 0, 30, 10));
        // The fence runs from z -1 to 11 and so overshoots the floor's 0 to 10 at both ends,
        // leaving no gap there. Slanted fences still part the two path ends: the steepest one has
        // moved 6 to the right at z 5, to x 15.07, between 3 and 27.
        const float x = 9.0f + f.offset;
        ASSERT_TRUE(source.AddObstacle({{x, -1}, {x + 0.2f, -1}, {x + 0.2f + f.slant, 11}, {x + f.slant, 11}}));
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(source));
        NavMeshPath path;
        // A partial path counts as success, so the status has to be checked as well. A single
        // leaking cell would turn it into PathComplete.
        ASSERT_TRUE(mesh.CalculatePath({3, 0, 5}, {27, 0, 5}, kAllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        NavMeshHit hit;
        EXPECT_TRUE(mesh.Raycast({3, 0, 5}, {27, 0, 5}, hit, kAllAreas));
    }
}

TEST(NavMesh, PathToAnUnreachablePointIsPartial) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(IslandLayout()));
    NavMeshPath path;
    // The target is on the mesh but on another island, which makes the path partial. A target off
    // the mesh makes it invalid instead, as the next test shows.
    ASSERT_TRUE(mesh.CalculatePath({2, 0, 5}, {25, 0, 5}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // Ends at the nearest reachable point: the first island's right edge.
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.05f);
}

TEST(NavMesh, PathWithAnEndOffTheMeshIsInvalid) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(WallLayout()));
    NavMeshPath path;
    // A leftover corner from an earlier use, to prove that a failed call clears the path rather
    // than leaving stale corners to be followed.
    path.corners = {{1, 2, 3}};
    EXPECT_FALSE(mesh.CalculatePath({5, 0, 5}, {500, 0, 5}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    // The same failure with the start off the mesh instead of the target.
    EXPECT_FALSE(mesh.CalculatePath({-500, 0, 5}, {5, 0, 5}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST(NavMesh, NothingWalkableLeavesAnEmptyMeshThatAnswersNo) {
    // Must exist before Build, or the warning would be logged before anything listens.
    LogCapture log;
    NavMeshSource source;
    EXPECT_FALSE(source.AddWalkableArea({{0, 0}, {5, 5}, {10, 10}}));  // collinear
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(source));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: no walkable area, mesh left empty"));
    EXPECT_FALSE(mesh.IsBuilt());
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 100.0f, kAllAreas));
    // An empty mesh blocks each ray, so true here means no way through, in line with a ray that
    // starts off the mesh.
    EXPECT_TRUE(mesh.Raycast({0, 0, 0}, {1, 0, 0}, hit, kAllAreas));
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

// The radius takes 0.5 from either side, 1.0 in all, and the floor is 0.6 wide, so nothing is left
// to bake.
TEST(NavMesh, FloorNarrowerThanTheAgentBakesNothing) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 0.6f, 20));
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(source));
}

TEST(NavMesh, UnusableSettingsAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A setting to spoil in a layout that builds well otherwise, so that a refusal can be traced
    // to that one change.
    struct Case {
        const char* name;
        // The two lambdas that use nan and inf capture them by reference, which holds because the
        // cases are run inside the same function.
        std::function<void(NavMeshBuildSettings&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no cell size", [](auto& s) { s.cellSize = 0.0f; }},
        {"cell size not a number", [&](auto& s) { s.cellSize = nan; }},
        {"tile too large", [](auto& s) { s.tileSize = 400; }},
        {"infinite radius", [&](auto& s) { s.agentRadius = inf; }},
        {"agent taller than a voxel column", [](auto& s) { s.agentHeight = 1e6f; }},
        {"cells too small for the radius", [](auto& s) { s.cellSize = 1e-4f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NavMeshSource source = WallLayout();
        c.spoil(source.Settings());
        NavMesh mesh;
        EXPECT_FALSE(mesh.Build(source));
        EXPECT_FALSE(mesh.IsBuilt());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: unusable mesh settings, mesh left empty"));
        // Exactly one message: a refused build must stop there and not go on to report an empty
        // floor as well.
        EXPECT_EQ(log.Size(), 1u);
    }
}

TEST(NavMesh, AreaFarOutOfProportionIsRefusedNotBaked) {
    LogCapture log;
    NavMeshSource source;
    // The outline itself is accepted and the refusal comes from Build. With tiles of 16 units, a
    // side of 1e7 would need 625000 of them, far over the limit even before squaring.
    ASSERT_TRUE(source.AddWalkableArea({{0, 0}, {1e7f, 0}, {1e7f, 1e7f}, {0, 1e7f}}));
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(source));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "tiles, more than 16384; mesh left empty"));
}

// Carving through the world, as components drive it.

TEST(NavCarving, ObstacleAcrossACorridorSendsThePathAroundAndRemovingItOpensIt) {
    NavWorld world;
    ASSERT_TRUE(world.Build(TwoCorridorLayout()));
    const Vector3 from{5, 0, 4}, to{25, 0, 4};
    NavMeshPath path;
    ASSERT_TRUE(world.Mesh().CalculatePath(from, to, kAllAreas, path));
    // The ends are 20 apart, and the bound of 22 makes sure that this first path takes the short
    // corridor. The length is kept to compare with the path after removal.
    const float direct = PathLength(path.corners);
    EXPECT_LT(direct, 22.0f);

    NavObstacle& block = world.CreateObstacle();
    block.SetBox({15, 0, 4}, {2, 1, 8}, 0.0f);
    block.SetCarving(true);
    // Setting the box and the carving flag changes the obstacle alone; the mesh follows in Update.
    world.Update(1.0f / 30.0f);
    EXPECT_FALSE(OnMesh(world.Mesh(), 15, 4));
    ASSERT_TRUE(world.Mesh().CalculatePath(from, to, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(PathLength(path.corners), 50.0f);  // through the top corridor

    world.DestroyObstacle(block);
    world.Update(1.0f / 30.0f);
    ASSERT_TRUE(world.Mesh().CalculatePath(from, to, kAllAreas, path));
    // The length has to return to its old value, not merely become short, so a leftover dent in
    // the mesh that bends the path would show.
    EXPECT_NEAR(PathLength(path.corners), direct, 0.01f);
}

// Switches each flag in turn with an Update between, so every check sees the effect of one change.
// Enabling again must carve anew even though the box has not moved.
TEST(NavCarving, DisablingOrNotCarvingLeavesTheMeshWhole) {
    NavWorld world;
    ASSERT_TRUE(world.Build(TwoCorridorLayout()));
    NavObstacle& block = world.CreateObstacle();
    block.SetBox({15, 0, 4}, {2, 1, 8}, 0.0f);
    world.Update(0.1f);
    EXPECT_TRUE(OnMesh(world.Mesh(), 15, 4));  // carve is off by default
    block.SetCarving(true);
    world.Update(0.1f);
    EXPECT_FALSE(OnMesh(world.Mesh(), 15, 4));
    block.SetEnabled(false);
    world.Update(0.1f);
    EXPECT_TRUE(OnMesh(world.Mesh(), 15, 4));
    block.SetEnabled(true);
    world.Update(0.1f);
    EXPECT_FALSE(OnMesh(world.Mesh(), 15, 4));
}

TEST(NavCarving, MovedObstacleCarvesWhereItIsNowAndReportsItsVelocity) {
    NavWorld world;
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 40, 20));
    ASSERT_TRUE(world.Build(source));
    NavObstacle& box = world.CreateObstacle();
    box.SetCarving(true);
    // The hole is 3 wide: 2 for the box and 0.5 on each side. With the box at x 11 it covers 9.5
    // to 12.5, so x 9, which was in the hole around 10, must be walkable again. One Update has to
    // close the old hole and cut the new one.
    for (int frame = 0; frame <= 10; ++frame) {
        box.SetBox({10.0f + float(frame), 0, 10}, {2, 1, 2}, 0.0f);
        world.Update(0.5f);
        EXPECT_FALSE(OnMesh(world.Mesh(), 10.0f + float(frame), 10));
        if (frame > 0) {
            EXPECT_TRUE(OnMesh(world.Mesh(), 10.0f + float(frame) - 2.0f, 10));
        }
    }
    // Each frame moves the centre by 1 in 0.5 seconds, which makes 2 units a second.
    EXPECT_NEAR(box.Velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box.Velocity().z, 0.0f, 1e-4f);
}

// A 2D box turned by +30 degrees on the plane maps to yaw -30 degrees; it must
// cut the footprint that the polygon of its turned corners bakes.
TEST(NavCarving, TurnedBoxCarvesTheFootprintOfTheTurnedPolygon) {
    const Vector2 c{20, 20};
    const float hx = 6, hy = 2;
    const float a = 30.0f * std::numbers::pi_v<float> / 180.0f;
    // Turns a local corner counter-clockwise on the plane and moves it to the centre. The plane's
    // y is the world's z, and positive yaw turns x towards -z, which is why the same turn has the
    // opposite sign in SetBox.
    auto turned = [&](float x, float y) {
        return Vector2{c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a)};
    };
    NavMeshSource baked;
    baked.AddWalkableArea(Rect(0, 0, 40, 40));
    ASSERT_TRUE(baked.AddObstacle({turned(-hx, -hy), turned(hx, -hy), turned(hx, hy), turned(-hx, hy)}));
    NavMesh reference;
    ASSERT_TRUE(reference.Build(baked));

    NavMeshSource open;
    open.AddWalkableArea(Rect(0, 0, 40, 40));
    NavWorld world;
    ASSERT_TRUE(world.Build(open));
    NavObstacle& box = world.CreateObstacle();
    // SetBox takes full sizes, hence twice the half extents.
    box.SetBox({c.x, 0, c.y}, {2 * hx, 1, 2 * hy}, -30.0f);
    box.SetCarving(true);
    world.FlushCarving();

    const float r = reference.Settings().agentRadius;
    int compared = 0, carved = 0;
    for (float x = 10; x <= 30; x += 0.25f) {
        for (float y = 10; y <= 30; y += 0.25f) {
            // Local coordinates of the point in the turned box.
            const float dx = x - c.x, dy = y - c.y;
            const float lx = dx * std::cos(a) + dy * std::sin(a);
            const float ly = -dx * std::sin(a) + dy * std::cos(a);
            // How far the point lies beyond the footprint widened by the radius, negative inside.
            // This form has square corners. Corners rounded by a radius of 0.5 would differ by at
            // most about 0.15, which the 0.6 band skipped below takes in.
            const float outside = std::max(std::fabs(lx) - (hx + r), std::fabs(ly) - (hy + r));
            if (std::fabs(outside) < 0.6f) continue;  // the cells along the edge round either way
            ++compared;
            const bool expected = OnMesh(reference, x, y);
            EXPECT_EQ(OnMesh(world.Mesh(), x, y), expected) << x << ", " << y;
            // The bake is also held against the formula, as two meshes that were wrong in the same
            // way would still agree with each other.
            EXPECT_EQ(expected, outside > 0) << x << ", " << y;
            if (!expected) ++carved;
        }
    }
    // Guards against a test that passes because nearly all points were skipped. The grid has 81 x
    // 81 = 6561 points.
    EXPECT_GT(compared, 5000);
    EXPECT_GT(carved, 200);
    // Not the unturned box: its corner region stays walkable.
    const Vector2 corner = turned(hx - 0.5f, hy - 0.5f);
    // This point is about 4.05 above the centre, while an unturned box would reach 2.5 with the
    // radius. It is carved only if the turn was applied.
    EXPECT_FALSE(OnMesh(world.Mesh(), corner.x, corner.y));
    EXPECT_TRUE(OnMesh(world.Mesh(), c.x + hx - 0.5f, c.y - hy - 1.5f));
}

}  // namespace
}  // namespace engine::nav

namespace engine::nav {
namespace {

TEST(NavCarving, ManyBoxesAtOnceAllCarveAfterAFewFrames) {
    NavWorld world;
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 100, 100));
    ASSERT_TRUE(world.Build(source));
    std::vector<NavObstacle*> boxes;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            NavObstacle& box = world.CreateObstacle();
            box.SetBox({5.0f + 10.0f * float(i), 0, 5.0f + 10.0f * float(j)}, {2, 1, 2}, 0.0f);
            box.SetCarving(true);
        }
    }
    // More than the cache takes in one go: the rest follow in later frames.
    world.Update(0.1f);
    int frames = 1;
    // Counts the box centres that are off the mesh. The boxes stand 10 apart and cut holes 3 wide,
    // so no hole can cover a neighbour's centre.
    auto carved = [&] {
        int n = 0;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) n += !OnMesh(world.Mesh(), 5.0f + 10.0f * float(i), 5.0f + 10.0f * float(j));
        return n;
    };
    // The limit of 20 frames ends the loop when some box is never carved, and the check below then
    // fails.
    while (carved() < 100 && frames < 20) {
        world.Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(carved(), 100);
    // Shows that the work did spill into a later frame; otherwise the test would not reach that
    // path at all.
    EXPECT_GT(frames, 1);
}

TEST(NavCarving, BoxesBeyondMaxObstaclesDoNotCarveAndSaySo) {
    NavWorld world;
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 100, 20));
    source.Settings().maxObstacles = 2;
    ASSERT_TRUE(world.Build(source));
    LogCapture log;
    std::vector<NavObstacle*> boxes;
    for (int i = 0; i < 5; ++i) {
        // The pointers are used again after more obstacles have been created, so the world must
        // keep each obstacle at a fixed address.
        boxes.push_back(&world.CreateObstacle());
        boxes.back()->SetBox({10.0f + 10.0f * float(i), 0, 10}, {2, 1, 2}, 0.0f);
        boxes.back()->SetCarving(true);
    }
    world.FlushCarving();
    auto carvedAt = [&](int i) { return !OnMesh(world.Mesh(), 10.0f + 10.0f * float(i), 10); };
    // Room goes to the boxes in the order they were created: the first two carve and the other
    // three are refused.
    EXPECT_TRUE(carvedAt(0));
    EXPECT_TRUE(carvedAt(1));
    EXPECT_FALSE(carvedAt(2));
    EXPECT_FALSE(carvedAt(4));
    EXPECT_EQ(log.Count(LogLevel::Warning, "navigation: more carving obstacles than maxObstacles, one does not carve"),
              3u);  // once for each refused box

    // Moving a carving box needs no extra room; one that stops makes room.
    boxes[1]->SetBox({20, 0, 15}, {2, 1, 2}, 0.0f);
    world.FlushCarving();
    EXPECT_FALSE(carvedAt(1));
    EXPECT_FALSE(OnMesh(world.Mesh(), 20, 15));
    boxes[0]->SetCarving(false);
    world.FlushCarving();
    EXPECT_FALSE(carvedAt(0));
    // A refused box is not given up for good. It carves as soon as there is room, without being
    // set again.
    EXPECT_TRUE(carvedAt(2));
}

// A carving box with a figure that is not finite, or one far larger or
// farther than the mesh: clear results, and no frame spent visiting tiles the
// mesh does not have.
TEST(NavCarving, DegenerateBoxesCarveOnlyWhatTheyCover) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One box and what it should do to the two probed points. The warning is null where the test
    // looks for none.
    struct Case {
        const char* name;
        Vector3 centre;
        Vector3 size;
        float yaw;
        bool carves;
        const char* warning;
    };
    const char* notFinite = "navigation: carving box with a figure that is not finite does not carve";
    const std::vector<Case> cases = {
        {"centre not a number", {nan, 0, 4}, {2, 1, 8}, 0, false, notFinite},
        {"size not a number", {15, 0, 4}, {nan, 1, 8}, 0, false, notFinite},
        {"turn not a number", {15, 0, 4}, {2, 1, 8}, nan, false, notFinite},
        {"far larger than the mesh", {15, 0, 4}, {1e6f, 1, 1e6f}, 0, true, nullptr},
        {"far away", {1e8f, 0, 4}, {1e3f, 1, 1e3f}, 30, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NavWorld world;
        ASSERT_TRUE(world.Build(TwoCorridorLayout()));
        NavObstacle& block = world.CreateObstacle();
        block.SetBox(c.centre, c.size, c.yaw);
        block.SetCarving(true);
        world.Update(0.1f);
        // The second frame checks that the warning is given once and not repeated while the box
        // stays as it is.
        world.Update(0.1f);
        EXPECT_EQ(OnMesh(world.Mesh(), 15, 4), !c.carves);
        // A second point away from the block's usual place at (15, 4). The huge box has to remove
        // both points, and the other boxes have to leave both alone.
        EXPECT_EQ(OnMesh(world.Mesh(), 5, 15), !c.carves);
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1u);
        }
    }
}

TEST(NavCarving, BoxOverMoreTilesThanTheCacheCarvesPerBoxCarvesItAll) {
    LogCapture log;
    NavMeshSource open;
    open.AddWalkableArea(Rect(0, 0, 40, 40));  // three by three tiles
    NavWorld world;
    ASSERT_TRUE(world.Build(open));
    NavObstacle& box = world.CreateObstacle();
    // Covers 2 to 38 on both axes and so touches all nine tiles. A tile left out would show as
    // walkable points in the grid below.
    box.SetBox({20, 0, 20}, {36, 1, 36}, 0.0f);
    box.SetCarving(true);
    world.FlushCarving();
    for (float x = 2.0f; x <= 38.0f; x += 1.0f) {
        for (float y = 2.0f; y <= 38.0f; y += 1.0f) EXPECT_FALSE(OnMesh(world.Mesh(), x, y)) << x << ", " << y;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// A corridor 34 wide (x 8..42) and 60 long, three tiles by four, and a 40 x 3
// box lying across it.
struct LongBoxAcross {
    static constexpr float kHalfLength = 20.0f, kHalfWidth = 1.5f;

    explicit LongBoxAcross(float yawDegrees) : yaw(yawDegrees) {
        NavMeshSource source;
        source.AddWalkableArea(Rect(8, 0, 42, 60));
        // Kept as a flag because a fatal gtest assertion cannot be used in a constructor; each
        // test asserts it before going on.
        built = world.Build(source);
    }

    // How far (x, z) lies outside the box's widened footprint when the box is
    // centred at z; negative inside.
    float Outside(float x, float z, float centreZ) const {
        const float a = yaw * std::numbers::pi_v<float> / 180.0f;
        const float dx = x - 25.0f, dz = z - centreZ;
        // The box's own axes: yaw turns x towards -z.
        const float lx = dx * std::cos(a) - dz * std::sin(a);
        const float lz = dx * std::sin(a) + dz * std::cos(a);
        const float r = world.Mesh().Settings().agentRadius;
        return std::max(std::fabs(lx) - (kHalfLength + r), std::fabs(lz) - (kHalfWidth + r));
    }

    // Every mesh point away from the footprint's edge is carved exactly when
    // it lies in the footprint; returns how many were carved.
    int ExpectFootprint(float centreZ) const {
        int carved = 0;
        // The grid stays 1 inside the mesh's own edges, x 8.5 to 41.5 and z 0.5 to 59.5, so that a
        // point off the mesh can be blamed on the box.
        for (float x = 9.5f; x <= 40.5f; x += 0.5f) {
            for (float z = 1.5f; z <= 58.5f; z += 0.5f) {
                const float outside = Outside(x, z, centreZ);
                if (std::fabs(outside) < 0.6f) continue;  // the cells along the edge round either way
                EXPECT_EQ(OnMesh(world.Mesh(), x, z), outside > 0) << x << ", " << z;
                carved += outside <= 0;
            }
        }
        return carved;
    }

    // Complete paths from below to above the box, along several lines.
    int CompletePathsAcross() const {
        int complete = 0;
        for (float x = 10.0f; x <= 40.0f; x += 2.0f) {
            NavMeshPath path;
            complete += world.Mesh().CalculatePath({x, 0, 3}, {x, 0, 57}, kAllAreas, path) &&
                        path.status == NavMeshPathStatus::PathComplete;
        }
        return complete;
    }

    float yaw;
    NavWorld world;
    bool built = false;
};

TEST(NavCarving, LongBoxAcrossAWideCorridorBlocksItUntilRemoved) {
    for (float yaw : {0.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        LogCapture log;
        LongBoxAcross c(yaw);
        ASSERT_TRUE(c.built);
        EXPECT_EQ(c.CompletePathsAcross(), 16);
        NavObstacle& box = c.world.CreateObstacle();
        // Where the cache, carving eight of the box's tiles, would miss its
        // right end.
        box.SetBox({25, 0, 44}, {2 * LongBoxAcross::kHalfLength, 1, 2 * LongBoxAcross::kHalfWidth}, yaw);
        box.SetCarving(true);
        c.world.Update(0.1f);
        // Unturned, 5 rows of 63 points lie clear of the edge inside the footprint, 315 in all.
        // The bound of 250 leaves slack for the turned case.
        EXPECT_GT(c.ExpectFootprint(44), 250);
        EXPECT_EQ(c.CompletePathsAcross(), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

        c.world.DestroyObstacle(box);
        c.world.Update(0.1f);
        EXPECT_EQ(c.CompletePathsAcross(), 16);
        // Walks along the line where the box lay, to find any piece that was left behind.
        for (float x = 9.5f; x <= 40.5f; x += 0.5f) EXPECT_TRUE(OnMesh(c.world.Mesh(), x, 44)) << x;
    }
}

// The box moves 1 a frame and its hole is 4 deep when unturned, so old and new holes overlap. A
// single Update must reopen the strip behind, cut the one ahead and leave no gap between pieces
// for a path to slip through.
TEST(NavCarving, LongBoxMovedEveryFrameCarvesWhereItIsNow) {
    for (float yaw : {0.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        LongBoxAcross c(yaw);
        ASSERT_TRUE(c.built);
        NavObstacle& box = c.world.CreateObstacle();
        box.SetCarving(true);
        for (int frame = 0; frame <= 24; ++frame) {
            const float z = 18.0f + float(frame);
            box.SetBox({25, 0, z}, {2 * LongBoxAcross::kHalfLength, 1, 2 * LongBoxAcross::kHalfWidth}, yaw);
            c.world.Update(1.0f / 30.0f);
            SCOPED_TRACE(frame);
            EXPECT_GT(c.ExpectFootprint(z), 250);
            EXPECT_EQ(c.CompletePathsAcross(), 0);
        }
    }
}

// More pieces than the cache takes in one frame: they follow in the next
// ones, and boxes removed meanwhile leave nothing behind.
TEST(NavCarving, PiecesBeyondTheRequestQueueFollowAndRemovalsAreNotLost) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 60, 128));
    NavWorld world;
    ASSERT_TRUE(world.Build(source));
    std::vector<NavObstacle*> boxes;
    for (int i = 0; i < 30; ++i) {
        boxes.push_back(&world.CreateObstacle());
        boxes.back()->SetBox({30, 0, 4.0f + 4.0f * float(i)}, {56, 1, 2}, 0.0f);
        boxes.back()->SetCarving(true);
    }
    // Boxes are 4 apart and their holes 3 deep, so a strip 1 deep stays between them and a row
    // tells about its own box alone.
    auto carvedAt = [&](int i, float x) { return !OnMesh(world.Mesh(), x, 4.0f + 4.0f * float(i)); };
    auto wholeBoxes = [&] {
        int n = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            bool whole = true;
            // A box counts as whole when its entire row is carved, since a single walkable point
            // means that a piece is still waiting.
            for (float x = 11.0f; x <= 49.0f; x += 1.0f) whole = whole && carvedAt(i, x);
            n += whole;
        }
        return n;
    };
    world.Update(0.1f);
    // Some boxes must still be unfinished after one frame, or the removals below would not meet
    // waiting pieces.
    EXPECT_LT(wholeBoxes(), 30);
    // Every other box goes while some of its pieces still wait.
    std::vector<int> kept;
    for (int i = 0; i < 30; ++i) {
        if (i % 2) {
            // From here on the rows are probed by index, and pointers to destroyed obstacles are
            // not followed.
            world.DestroyObstacle(*boxes[size_t(i)]);
        } else {
            kept.push_back(i);
        }
    }
    // Ten frames give the waiting pieces time to go in. A piece of a removed box that was still
    // queued would show up as a carved odd row.
    for (int frame = 0; frame < 10; ++frame) world.Update(0.1f);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        for (float x = 11.0f; x <= 49.0f; x += 1.0f) EXPECT_EQ(carvedAt(i, x), i % 2 == 0) << x;
    }
}

// Boxes on tile corners, four tiles each: one frame's requests would touch
// more tiles than the cache rebuilds in one round, and none may be skipped.
TEST(NavCarving, BoxesOverMoreTilesThanOneRoundOfRebuildsAllCarve) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 192, 192));  // twelve by twelve tiles
    NavWorld world;
    ASSERT_TRUE(world.Build(source));
    // Taken from the settings so that the boxes stay on tile corners if the tile size changes; 192
    // over twelve tiles makes 16 units each.
    const float tile = float(world.Mesh().Settings().tileSize) * world.Mesh().Settings().cellSize;
    for (int i = 1; i < 12; ++i) {
        for (int j = 1; j < 12; ++j) {
            NavObstacle& box = world.CreateObstacle();
            box.SetBox({tile * float(i), 0, tile * float(j)}, {4, 1, 4}, 0.0f);
            box.SetCarving(true);
        }
    }
    world.FlushCarving();
    for (int i = 1; i < 12; ++i) {
        for (int j = 1; j < 12; ++j) {
            // One probe in each of the four tiles that meet at the corner, 1.5 from it and inside
            // the box. A tile skipped in the rebuild leaves its quarter walkable.
            for (float dx : {-1.5f, 1.5f}) {
                for (float dz : {-1.5f, 1.5f}) {
                    EXPECT_FALSE(OnMesh(world.Mesh(), tile * float(i) + dx, tile * float(j) + dz))
                        << i << ", " << j << " (" << dx << ", " << dz << ")";
                }
            }
        }
    }
}

// maxObstacles counts boxes, not their pieces.
TEST(NavCarving, LongBoxesCountOnceAgainstMaxObstacles) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 60, 40));
    source.Settings().maxObstacles = 2;
    NavWorld world;
    ASSERT_TRUE(world.Build(source));
    LogCapture log;
    // Each box runs from x 10 to 50 and so crosses several tiles. If pieces were counted, the
    // limit of 2 could be used up before the second box was whole.
    for (int i = 0; i < 3; ++i) {
        NavObstacle& box = world.CreateObstacle();
        box.SetBox({30, 0, 8.0f + 12.0f * float(i)}, {40, 1, 2}, 0.0f);
        box.SetCarving(true);
    }
    world.FlushCarving();
    for (float x = 11.0f; x <= 49.0f; x += 1.0f) {
        EXPECT_FALSE(OnMesh(world.Mesh(), x, 8)) << x;
        EXPECT_FALSE(OnMesh(world.Mesh(), x, 20)) << x;
        // The third box is refused as a whole: its row stays walkable from end to end, with one
        // warning for it.
        EXPECT_TRUE(OnMesh(world.Mesh(), x, 32)) << x;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "navigation: more carving obstacles than maxObstacles, one does not carve"),
              1u);
}

// A huge box is trimmed to the mesh along its own axes: what lies over the
// mesh is carved exactly as the whole box would carve it.
TEST(NavCarving, HugeTurnedBoxCarvesItsWholeFootprintOverTheMesh) {
    NavMeshSource open;
    open.AddWalkableArea(Rect(0, 0, 40, 30));
    NavWorld world;
    ASSERT_TRUE(world.Build(open));
    // From the left edge, up and to the right, far past the mesh both ways.
    const Vector2 c{0, 5};
    const float hx = 1, hy = 5e5f;
    // The plane angle is the yaw with its sign changed. The box is long along its own y, which at
    // -60 degrees points along (0.87, 0.5), up and to the right.
    const float a = -60.0f * std::numbers::pi_v<float> / 180.0f;
    NavObstacle& box = world.CreateObstacle();
    box.SetBox({c.x, 0, c.y}, {2 * hx, 1, 2 * hy}, 60.0f);
    box.SetCarving(true);
    world.FlushCarving();

    const float r = world.Mesh().Settings().agentRadius;
    int carved = 0;
    for (float x = 1.5f; x <= 38.5f; x += 0.5f) {
        for (float y = 1.5f; y <= 28.5f; y += 0.5f) {
            const float dx = x - c.x, dy = y - c.y;
            const float lx = dx * std::cos(a) + dy * std::sin(a);
            const float ly = -dx * std::sin(a) + dy * std::cos(a);
            // With a half length of 5e5 the second term is far below zero over the mesh, so the
            // distance across the box decides alone.
            const float outside = std::max(std::fabs(lx) - (hx + r), std::fabs(ly) - (hy + r));
            if (std::fabs(outside) < 0.6f) continue;  // the cells along the edge round either way
            EXPECT_EQ(OnMesh(world.Mesh(), x, y), outside > 0) << x << ", " << y;
            carved += outside <= 0;
        }
    }
    EXPECT_GT(carved, 100);
}

}  // namespace
}  // namespace engine::nav
