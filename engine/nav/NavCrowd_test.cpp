/*
 * Runs crowd agents through a whole NavWorld: a test bakes a layout, creates agents, gives them
 * destinations or velocities, advances the world in small fixed steps and then checks positions,
 * path state and logged warnings. SetDestination mostly only asks for a path. The search runs
 * inside world.Update, so the tests step the world before they look at the result. The iteration
 * budget belongs to the crowd: a test lowers it to hold a search open over several frames and
 * raises it to end the search quickly. The fixture holds the world, so agents and budget do not
 * carry over from one test to the next.
 */
#include "engine/nav/NavCrowd.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {
namespace {

using testing::IslandLayout;
using testing::PathLength;
using testing::Rect;
using testing::Step;
using testing::StripLayout;
using testing::TwoCorridorLayout;
using testing::WallLayout;

// Thirty frames to the second, so a loop bound such as 30 * 15 stands for 15 seconds of walking.
constexpr float kFrame = 1.0f / 30.0f;

// Height is left out, so a mesh surface slightly above or below the goal's y does not count as
// distance.
float Distance2D(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// On an axis where the point lies between the two edges both differences are negative and the 0
// wins. For p at x 13.5, z 5 and the rectangle 14, 0, 16, 14, dx is 0.5 and dz is 0, so the
// distance is 0.5. A point inside gives 0.
float DistanceToRect(const Vector3& p, float x0, float z0, float x1, float z1) {
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
    const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::hypot(dx, dz);
}

// Steps until the agent stands still without a pending path, at most `limit`
// seconds; returns the seconds taken.
float WalkUntilStill(NavWorld& world, NavAgent& agent, float limit) {
    // Running into the limit is not reported as a failure, so callers check the agent's position
    // afterwards. The limit is tested before a step, so the result can exceed it by up to one
    // frame.
    float t = 0.0f;
    while (t < limit) {
        world.Update(kFrame);
        t += kFrame;
        // Standing still is not enough: under a small budget an agent also has zero velocity while
        // it waits for its search. The update comes before this check, so an agent at rest gets at
        // least one frame to set off.
        if (!agent.PathPending() && agent.Velocity() == Vector3{}) break;
    }
    return t;
}

class NavCrowdTest : public ::testing::Test {
protected:
    // A failed ASSERT returns only from this helper. The failure is recorded, but the body of the
    // calling test runs on.
    void Bake(const NavMeshSource& source) { ASSERT_TRUE(world.Build(source)); }
    NavCrowd& Crowd() { return world.Crowd(); }
    NavWorld world;
};

TEST_F(NavCrowdTest, NewAgentHasTheDefaultSettings) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 5});
    EXPECT_EQ(agent.Speed(), 3.5f);
    EXPECT_EQ(agent.AngularSpeed(), 120.0f);
    EXPECT_EQ(agent.Acceleration(), 8.0f);
    EXPECT_EQ(agent.StoppingDistance(), 0.0f);
    EXPECT_TRUE(agent.AutoBraking());
    EXPECT_EQ(agent.Radius(), 0.5f);
    EXPECT_EQ(agent.ObstacleAvoidance(), ObstacleAvoidanceType::NoObstacleAvoidance);
    EXPECT_EQ(agent.AvoidancePriority(), 50);
    EXPECT_TRUE(agent.AutoRepath());
    EXPECT_FALSE(agent.IsStopped());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.IsPathStale());
    // An agent without a path also reports PathComplete, so the status says nothing about arrival
    // unless HasPath is read with it.
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(agent.Path().corners.empty());
    EXPECT_EQ(agent.Position(), (Vector3{5, 0, 5}));
    EXPECT_EQ(agent.Destination(), (Vector3{5, 0, 5}));
}

TEST_F(NavCrowdTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 5});
    agent.SetStoppingDistance(1.0f);
    const Vector3 goal{25, 0, 5};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.PathPending());
    float highest = 0.0f;
    float nearestToWall = 100.0f;
    // At most 900 frames, 30 seconds. The loop is written out rather than left to WalkUntilStill
    // because it samples the position in each frame.
    for (int frame = 0; frame < 30 * 30; ++frame) {
        world.Update(kFrame);
        const Vector3 p = agent.Position();
        highest = std::max(highest, p.z);
        nearestToWall = std::min(nearestToWall, DistanceToRect(p, 14, 0, 16, 14));
        if (frame > 0 && !agent.PathPending() && agent.Velocity() == Vector3{}) break;
    }
    // The agent keeps its radius from the wall, give or take a voxel.
    EXPECT_GT(nearestToWall, 0.5f - 0.25f);
    // The wall ends at z 14, so a larger z shows that the agent went round its end.
    EXPECT_GT(highest, 14.0f);
    const float left = Distance2D(agent.Position(), goal);
    // Bounded from both sides: the agent must come within the stopping distance of 1, yet must not
    // walk on much further towards the goal.
    EXPECT_LE(left, 1.0f + 1e-3f);
    EXPECT_GT(left, 0.9f);
    EXPECT_NEAR(agent.RemainingDistance(), 1.0f, 0.02f);
    EXPECT_TRUE(agent.HasPath());  // stopped short, the path stays
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavCrowdTest, WalkEndingAtTheDestinationClearsThePath) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 2});
    // Leaves a request pending, so the first Warp in the loop has one to discard.
    ASSERT_TRUE(agent.SetDestination({8, 0, 2}));
    for (bool braking : {true, false}) {
        SCOPED_TRACE(braking);
        // The second round begins where the first one ended, at the goal, so the agent is put back
        // to give both braking modes the same 6 m walk.
        agent.Warp({2, 0, 2});
        agent.SetAutoBraking(braking);
        ASSERT_TRUE(agent.SetDestination({8, 0, 2}));
        WalkUntilStill(world, agent, 10.0f);
        // Without auto braking the agent must still end on the point instead of running past it,
        // hence the same tight tolerance for both modes.
        EXPECT_NEAR(agent.Position().x, 8.0f, 1e-3f);
        EXPECT_FALSE(agent.HasPath());
        EXPECT_EQ(agent.RemainingDistance(), 0.0f);
        EXPECT_EQ(agent.Velocity(), Vector3{});
    }
}

TEST_F(NavCrowdTest, AgentAcceleratesAndBrakesAtItsAcceleration) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({1, 0, 2});
    ASSERT_TRUE(agent.SetDestination({12, 0, 2}));
    world.Update(kFrame);  // the path is found and the walk begins
    // One frame at acceleration 8 gives 8 / 30, about 0.27, and the second frame doubles it to
    // about 0.53.
    EXPECT_NEAR(agent.Velocity().x, 8.0f * kFrame, 1e-4f);
    world.Update(kFrame);
    EXPECT_NEAR(agent.Velocity().x, 2.0f * 8.0f * kFrame, 1e-4f);
    // Full speed takes 3.5 / 8, about 0.44 seconds. After one more second the agent has covered
    // roughly 3 of its 11 m, so it is cruising and has not begun to brake.
    Step(world, 1.0f);
    EXPECT_NEAR(agent.Velocity().x, 3.5f, 1e-4f);
    EXPECT_NEAR(agent.Velocity().z, 0.0f, 1e-4f);
}

TEST_F(NavCrowdTest, RemainingDistanceFollowsThePathCorners) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 5});
    ASSERT_TRUE(agent.SetDestination({25, 0, 5}));
    // A remaining distance of 0 also occurs while the search is pending, so code waiting for
    // arrival has to check PathPending too.
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);  // pending, no path yet
    world.Update(kFrame);
    ASSERT_TRUE(agent.HasPath());
    const NavMeshPath path = agent.Path();
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The start, at least one turn at the wall's end, and the goal.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(PathLength(path.corners), agent.RemainingDistance(), 1e-4f);
    // Up past the wall's end at y 14 + 0.5 and down again.
    EXPECT_GT(agent.RemainingDistance(), 2.0f * std::hypot(8.5f, 9.5f) + 3.0f - 0.5f);
    // The climb runs from (5, 5) to (13.5, 14.5), which is 8.5 across and 9.5 up, about 12.75. The
    // way down mirrors it, and 3 m lie between the corners at x 13.5 and 16.5. Together that is
    // about 28.5, with half a metre allowed either way.
    EXPECT_LT(agent.RemainingDistance(), 2.0f * std::hypot(8.5f, 9.5f) + 3.0f + 0.5f);
    // The update that found the path has already moved the agent, so the first corner is compared
    // with where it stands now and not with (5, 0, 5).
    EXPECT_NEAR(Distance2D(path.corners.front(), agent.Position()), 0.0f, 1e-4f);
    EXPECT_NEAR(Distance2D(path.corners.back(), {25, 0, 5}), 0.0f, 1e-4f);
}

TEST_F(NavCrowdTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    Bake(IslandLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 5});
    // Succeeds although no route leads there: the point itself is near the mesh, and the shortfall
    // only shows in the path status after the search.
    ASSERT_TRUE(agent.SetDestination({25, 0, 5}));
    world.Update(kFrame);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(agent.Path().corners.back().x, 9.5f, 0.05f);
    WalkUntilStill(world, agent, 10.0f);
    EXPECT_NEAR(agent.Position().x, 9.5f, 0.05f);

    NavMeshPath path;
    // A partial path also returns true, so callers that need to arrive must read the status.
    EXPECT_TRUE(agent.CalculatePath({25, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavCrowdTest, DestinationFarOutsideFailsWithAnInvalidStatus) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 5});
    // Gives the agent a valid path first, so that the failing request can be seen to drop it.
    ASSERT_TRUE(agent.SetDestination({8, 0, 5}));
    world.Update(kFrame);
    ASSERT_TRUE(agent.HasPath());
    LogCapture log;
    EXPECT_FALSE(agent.SetDestination({5000, 0, 5}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: destination (5000, 0, 5) is not near the mesh"));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent.SetDestination({NAN, 0, 5}));

    NavMeshPath path;
    // The path goes in already holding a corner, as a reused object would, and the failed call
    // must still set its status to invalid.
    path.corners = {{1, 1, 1}};
    EXPECT_FALSE(agent.CalculatePath({5000, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavCrowdTest, AgentCreatedOffTheMeshStaysOffUntilWarpedOnIt) {
    Bake(WallLayout());
    LogCapture log;
    NavAgent& agent = Crowd().CreateAgent({-40, 0, 5});
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "navigation: agent created off the mesh at (-40, 0, 5); it stays off until warped"));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Position(), (Vector3{-40, 0, 5}));
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "SetDestination needs an agent placed on the mesh"));
    NavMeshPath path;
    EXPECT_FALSE(agent.CalculatePath({5, 0, 5}, path));
    // An agent off the mesh ignores a velocity as well: after a second of updates it has neither
    // moved nor kept any speed.
    agent.SetVelocity({1, 0, 0});
    Step(world, 1.0f);
    EXPECT_EQ(agent.Position(), (Vector3{-40, 0, 5}));
    EXPECT_EQ(agent.Velocity(), Vector3{});

    // A failed Warp changes nothing, so the position stays at -40 and does not become the -30 that
    // was asked for.
    EXPECT_FALSE(agent.Warp({-30, 0, 5}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "navigation: Warp to (-30, 0, 5) failed, the point is not near the mesh"));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Position(), (Vector3{-40, 0, 5}));

    EXPECT_TRUE(agent.Warp({5, 0, 5}));
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Position(), (Vector3{5, 0, 5}));
    EXPECT_TRUE(agent.SetDestination({8, 0, 5}));
}

TEST_F(NavCrowdTest, WarpOffTheMeshFailsAndLeavesTheAgentWalking) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 5});
    ASSERT_TRUE(agent.SetDestination({10, 0, 5}));
    world.Update(kFrame);
    const Vector3 before = agent.Position();
    EXPECT_FALSE(agent.Warp({15, 0, 7}));  // inside the wall
    EXPECT_EQ(agent.Position(), before);
    // Unlike a failed SetDestination, a failed Warp keeps the current path. A successful one, as
    // below, drops both path and velocity.
    EXPECT_TRUE(agent.HasPath());

    EXPECT_TRUE(agent.Warp({5, 0, 17}));
    EXPECT_EQ(agent.Position(), (Vector3{5, 0, 17}));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), Vector3{});
    // Near the edge counts as on the mesh: the agent lands on its border.
    EXPECT_TRUE(agent.Warp({0.2f, 0, 10}));
    // The walkable border lies 0.5 inside the ground's edge at x 0, so the point at 0.2 is moved
    // out to it.
    EXPECT_NEAR(agent.Position().x, 0.5f, 1e-3f);
}

TEST_F(NavCrowdTest, ResetPathStopsTheWalk) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({12, 0, 2}));
    Step(world, 0.5f);
    // Drops the path at once but not the speed; the agent then slows down at its acceleration.
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    Step(world, 2.0f);  // brakes to a halt
    EXPECT_EQ(agent.Velocity(), Vector3{});
    // About 1 m of walking and 0.8 m of braking end near x 3.8. An agent that ignored the reset
    // would be close to x 10 by now.
    EXPECT_LT(agent.Position().x, 6.0f);
}

TEST_F(NavCrowdTest, StoppedAgentKeepsItsPathWithoutWalkingIt) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 2});
    agent.SetStopped(true);
    // Being stopped holds back only the walking. The request is accepted and searched, so the path
    // is ready when the agent is released.
    ASSERT_TRUE(agent.SetDestination({12, 0, 2}));
    Step(world, 1.0f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.Position(), (Vector3{2, 0, 2}));
    agent.SetStopped(false);
    WalkUntilStill(world, agent, 10.0f);
    EXPECT_NEAR(agent.Position().x, 12.0f, 1e-3f);
}

TEST_F(NavCrowdTest, SetVelocityDrivesTheAgentThenItBrakes) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 10});
    agent.SetVelocity({3, 0, 0});
    world.Update(0.1f);
    EXPECT_NEAR(agent.Position().x, 2.3f, 1e-4f);
    EXPECT_EQ(agent.Velocity(), (Vector3{3, 0, 0}));
    for (int i = 0; i < 10; ++i) {
        // A set velocity drives a single update, so steering by hand means setting it again before
        // each one. Ten more steps of 0.3 m take the agent from 2.3 to 5.3.
        agent.SetVelocity({3, 0, 0});
        world.Update(0.1f);
    }
    EXPECT_NEAR(agent.Position().x, 5.3f, 1e-3f);
    // No more input: 3 / 8 of a second to a halt.
    world.Update(0.1f);
    // One step of braking takes off 8 * 0.1, leaving 2.2 of the 3.
    EXPECT_NEAR(agent.Velocity().x, 2.2f, 1e-4f);
    // The remaining 2.2 is gone after 0.275 seconds, well within this half second.
    Step(world, 0.5f, 0.1f);
    EXPECT_EQ(agent.Velocity(), Vector3{});
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(NavCrowdTest, VelocityIsHeldAtTheMeshEdge) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 10});
    // Thirty steps of 0.3 m push 9 m to the left, with only 1.5 m of mesh in that direction.
    for (int i = 0; i < 30; ++i) {
        agent.SetVelocity({-3, 0, 0});
        world.Update(0.1f);
    }
    EXPECT_NEAR(agent.Position().x, 0.5f, 1e-3f);
    EXPECT_TRUE(agent.IsOnNavMesh());
}

TEST_F(NavCrowdTest, IterationBudgetSpreadsPathSearchesOverFrames) {
    Bake(TwoCorridorLayout());
    Crowd().SetPathfindingIterationsPerFrame(2);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 5; ++i) {
        agents.push_back(&Crowd().CreateAgent({2.0f + float(i), 0, 10}));
        ASSERT_TRUE(agents.back()->SetDestination({25, 0, 20}));
    }
    int frames = 0;
    // Adds up booleans, so the result is the number of agents still waiting for a path.
    auto pending = [&] {
        int n = 0;
        for (NavAgent* a : agents) n += a->PathPending();
        return n;
    };
    // With a budget of two iterations a frame the searches cannot all finish
    // in one frame: some are done while others still wait, and none restarts.
    int previous = pending();
    bool staggered = false;
    // The cap makes a search that does not finish fail the checks below instead of hanging the
    // test.
    while (previous > 0 && frames < 1000) {
        world.Update(kFrame);
        ++frames;
        int now = pending();
        // A search that restarted after finishing would make the count rise.
        EXPECT_LE(now, previous);
        staggered = staggered || (now > 0 && now < 5);
        previous = now;
    }
    EXPECT_TRUE(staggered);
    // Ten frames at two iterations spend at most 20, about four for each of the five searches.
    EXPECT_GT(frames, 10);  // each search expands more than a handful of polygons
    for (NavAgent* a : agents) {
        EXPECT_TRUE(a->HasPath());
        EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    }

    // The default budget finds the same five paths in a frame or two.
    Crowd().SetPathfindingIterationsPerFrame(NavCrowd::kDefaultPathfindingIterationsPerFrame);
    for (NavAgent* a : agents) {
        // The agents already hold paths to this destination, and asking for it again would search
        // nothing. Warp drops those paths, so five new searches are needed.
        a->Warp({5, 0, 10});
        ASSERT_TRUE(a->SetDestination({25, 0, 20}));
    }
    frames = 0;
    while (pending() > 0) {
        world.Update(kFrame);
        ++frames;
    }
    EXPECT_LE(frames, 2);
    // A budget of 0 would leave requests pending for good, so it is raised to 1.
    Crowd().SetPathfindingIterationsPerFrame(0);
    EXPECT_EQ(Crowd().PathfindingIterationsPerFrame(), 1);
}

TEST_F(NavCrowdTest, NewDestinationWhilePendingSearchesForTheNewOne) {
    Bake(TwoCorridorLayout());
    // A single iteration per frame keeps the first search unfinished when the second destination
    // arrives.
    Crowd().SetPathfindingIterationsPerFrame(1);
    NavAgent& agent = Crowd().CreateAgent({2, 0, 10});
    ASSERT_TRUE(agent.SetDestination({25, 0, 20}));
    world.Update(kFrame);
    ASSERT_TRUE(agent.PathPending());
    ASSERT_TRUE(agent.SetDestination({5, 0, 20}));
    Crowd().SetPathfindingIterationsPerFrame(100);
    world.Update(kFrame);
    ASSERT_FALSE(agent.PathPending());
    // The corner must be the new goal: a result of the abandoned search would end at (25, 0, 20).
    EXPECT_NEAR(Distance2D(agent.Path().corners.back(), {5, 0, 20}), 0.0f, 1e-4f);
    EXPECT_NEAR(Distance2D(agent.Destination(), {5, 0, 20}), 0.0f, 1e-4f);
}

TEST_F(NavCrowdTest, PathFoundAfterTheAgentMovedOnStartsWhereTheAgentIs) {
    Bake(TwoCorridorLayout());
    Crowd().SetPathfindingIterationsPerFrame(1);
    NavAgent& agent = Crowd().CreateAgent({8, 0, 4});
    const Vector3 goal{5, 0, 26};
    ASSERT_TRUE(agent.SetDestination(goal));
    auto polyUnder = [&](const Vector3& p) {
        // 0 is Detour's reference for no polygon, so that is what the lambda starts from.
        dtPolyRef ref = 0;
        Vector3 onMesh;
        world.Mesh().Snap(p, NavMesh::Filter(kAllAreas), ref, onMesh);
        return ref;
    };
    const dtPolyRef startPoly = polyUnder(agent.Position());
    int frames = 0;
    while (agent.PathPending() && frames < 200) {
        // At 30 m/s the agent covers up to 1 m per frame, enough to leave its starting polygon
        // before the slow search ends.
        agent.SetVelocity({30, 0, 0});  // walked by hand into the corridor meanwhile
        world.Update(kFrame);
        ++frames;
    }
    ASSERT_TRUE(agent.HasPath());
    // Checks the premise: if the agent were still on its first polygon, the path would need no
    // joining up with the new position and the test would show nothing.
    EXPECT_NE(polyUnder(agent.Position()), startPoly);
    const NavMeshPath path = agent.Path();
    EXPECT_NEAR(Distance2D(path.corners.front(), agent.Position()), 0.0f, 1e-3f);
    WalkUntilStill(world, agent, 60.0f);
    EXPECT_NEAR(Distance2D(agent.Position(), goal), 0.0f, 1e-3f);
}

TEST_F(NavCrowdTest, CarvingAcrossThePathMakesTheAgentGoAround) {
    Bake(TwoCorridorLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 4});
    const Vector3 goal{25, 0, 4};
    ASSERT_TRUE(agent.SetDestination(goal));
    Step(world, 0.5f);
    // The straight way is 20 m, so this confirms that the agent first took the short route which
    // the block is about to cut.
    ASSERT_LT(agent.RemainingDistance(), 22.0f);

    NavObstacle& block = world.CreateObstacle();
    block.SetBox({15, 0, 4}, {2, 1, 8}, 0.0f);
    block.SetCarving(true);
    // One update is enough for the carving to reach the path, as the stale path test below shows.
    // The second leaves the new search time to finish.
    world.Update(kFrame);
    world.Update(kFrame);
    EXPECT_FALSE(agent.IsPathStale());
    EXPECT_GT(agent.RemainingDistance(), 50.0f);  // re-pathed through the top corridor

    WalkUntilStill(world, agent, 60.0f);
    EXPECT_NEAR(Distance2D(agent.Position(), goal), 0.0f, 1e-3f);
}

TEST_F(NavCrowdTest, WithoutAutoRepathACarvedPathGoesStale) {
    Bake(TwoCorridorLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 4});
    agent.SetAutoRepath(false);
    ASSERT_TRUE(agent.SetDestination({25, 0, 4}));
    Step(world, 0.5f);
    NavObstacle& block = world.CreateObstacle();
    block.SetBox({15, 0, 4}, {2, 1, 8}, 0.0f);
    block.SetCarving(true);
    world.Update(kFrame);
    EXPECT_TRUE(agent.IsPathStale());
    // Without auto repath the agent only marks its path as stale. A new search is left to the
    // caller, and ResetPath clears the mark.
    EXPECT_FALSE(agent.PathPending());
    WalkUntilStill(world, agent, 20.0f);
    EXPECT_LT(agent.Position().x, 14.0f);  // held before the block
    agent.ResetPath();
    EXPECT_FALSE(agent.IsPathStale());
}

TEST_F(NavCrowdTest, AgentUnderANewCarvingLeavesTheMesh) {
    Bake(TwoCorridorLayout());
    NavAgent& agent = Crowd().CreateAgent({5, 0, 15});
    NavObstacle& block = world.CreateObstacle();
    block.SetBox({5, 0, 15}, {6, 1, 6}, 0.0f);
    block.SetCarving(true);
    world.Update(kFrame);
    // The agent loses its place when the polygons under it are carved away, and destinations are
    // refused until a Warp puts it on remaining mesh.
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({5, 0, 25}));
    EXPECT_TRUE(agent.Warp({5, 0, 25}));
}

TEST_F(NavCrowdTest, PlaceAtMovesTheAgentAndSearchesItsPathAgain) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({10, 0, 2}));
    Step(world, 0.5f);
    ASSERT_TRUE(agent.PlaceAt({2, 0, 8}));
    EXPECT_EQ(agent.Position(), (Vector3{2, 0, 8}));
    // PlaceAt keeps the destination and searches again from the new position, where Warp would
    // forget the walk.
    EXPECT_TRUE(agent.PathPending());
    WalkUntilStill(world, agent, 10.0f);
    EXPECT_NEAR(Distance2D(agent.Position(), {10, 0, 2}), 0.0f, 1e-3f);
    // The point lies in the wall. As with Warp, failure leaves the agent where it was.
    EXPECT_FALSE(agent.PlaceAt({15, 0, 5}));
    EXPECT_NEAR(Distance2D(agent.Position(), {10, 0, 2}), 0.0f, 1e-3f);
}

TEST_F(NavCrowdTest, AvoidingAgentsGiveWayWhereOthersPassThrough) {
    NavMeshSource source;
    source.AddWalkableArea(Rect(0, 0, 30, 12));
    Bake(source);
    for (ObstacleAvoidanceType type :
         {ObstacleAvoidanceType::NoObstacleAvoidance, ObstacleAvoidanceType::HighQualityObstacleAvoidance}) {
        SCOPED_TRACE(int(type));
        NavAgentParams params;
        params.obstacleAvoidanceType = type;
        NavAgent& a = Crowd().CreateAgent({3, 0, 6}, params);
        NavAgent& b = Crowd().CreateAgent({27, 0, 6}, params);
        ASSERT_TRUE(a.SetDestination({27, 0, 6}));
        ASSERT_TRUE(b.SetDestination({3, 0, 6}));
        float closest = 100.0f;
        // Crossing 24 m at 3.5 m/s takes a little over 7 seconds, so 15 leave ample time for a
        // detour.
        for (int frame = 0; frame < 30 * 15; ++frame) {
            world.Update(kFrame);
            closest = std::min(closest, Distance2D(a.Position(), b.Position()));
        }
        // Passing straight through, the agents close by 7 / 30, about 0.23 m, per frame, so some
        // sampled frame finds them within 0.12 m. With avoidance, two radii of 0.5 would touch at
        // 1.0, and 0.8 allows a slight overlap.
        if (type == ObstacleAvoidanceType::NoObstacleAvoidance)
            EXPECT_LT(closest, 0.2f);
        else
            EXPECT_GT(closest, 0.8f);
        EXPECT_LT(Distance2D(a.Position(), {27, 0, 6}), 0.5f);
        EXPECT_LT(Distance2D(b.Position(), {3, 0, 6}), 0.5f);
        // The crowd owns its agents, so the references end here. Removing the pair also keeps it
        // from standing in the way of the next round.
        Crowd().DestroyAgent(a);
        Crowd().DestroyAgent(b);
    }
}

TEST_F(NavCrowdTest, DestroyedAgentLeavesThePathQueue) {
    Bake(TwoCorridorLayout());
    Crowd().SetPathfindingIterationsPerFrame(1);
    NavAgent& first = Crowd().CreateAgent({2, 0, 10});
    NavAgent& second = Crowd().CreateAgent({3, 0, 10});
    ASSERT_TRUE(first.SetDestination({25, 0, 20}));
    ASSERT_TRUE(second.SetDestination({25, 0, 20}));
    // With one iteration to spend, the searches are still under way when the first agent is
    // destroyed.
    world.Update(kFrame);
    Crowd().DestroyAgent(first);
    EXPECT_EQ(Crowd().AgentCount(), 1u);
    Crowd().SetPathfindingIterationsPerFrame(1000);
    world.Update(kFrame);
    // The second agent's request must survive the removal of the one queued before it.
    EXPECT_TRUE(second.HasPath());
}

TEST_F(NavCrowdTest, RebakingPutsAgentsBackOnTheNewMesh) {
    Bake(WallLayout());
    NavAgent& agent = Crowd().CreateAgent({15, 0, 7});  // in the wall
    EXPECT_FALSE(agent.IsOnNavMesh());
    NavMeshSource open;
    open.AddWalkableArea(Rect(0, 0, 30, 20));
    Bake(open);
    // The update notices the new bake and puts the agent back where it stands. The wall is gone
    // there, so no Warp is needed.
    world.Update(kFrame);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({25, 0, 7}));
}

// A figure that is not finite would poison the agent's velocity for good.
TEST_F(NavCrowdTest, FiguresThatAreNotFiniteLeaveTheAgentWalking) {
    Bake(WallLayout());
    LogCapture log;
    const float inf = std::numeric_limits<float>::infinity();
    NavAgent& agent = Crowd().CreateAgent({2, 0, 10});
    agent.SetVelocity({NAN, 0, 1});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: velocity (nan, 0, 1) is not finite; ignored"));
    agent.SetVelocity({inf, 0, 0});
    // Neither velocity was taken over, so the agent is still at rest.
    EXPECT_EQ(agent.Velocity(), Vector3{});
    agent.SetSpeed(inf);
    agent.SetAcceleration(NAN);
    agent.SetStoppingDistance(inf);
    agent.SetRadius(-inf);
    agent.SetAngularSpeed(NAN);
    const NavAgentParams defaults;
    // A refused figure leaves the former value in place, which here is the default the agent was
    // created with.
    EXPECT_EQ(agent.Speed(), defaults.speed);
    EXPECT_EQ(agent.Acceleration(), defaults.acceleration);
    EXPECT_EQ(agent.StoppingDistance(), defaults.stoppingDistance);
    EXPECT_EQ(agent.Radius(), defaults.radius);
    EXPECT_EQ(agent.AngularSpeed(), defaults.angularSpeed);
    ASSERT_TRUE(agent.SetDestination({2, 0, 15}));
    WalkUntilStill(world, agent, 10.0f);
    // Also catches a position that has become NaN, since a comparison with NaN is false.
    EXPECT_LT(Distance2D(agent.Position(), {2, 0, 15}), 0.05f);
}

}  // namespace
}  // namespace engine::nav

namespace engine::nav {
namespace {

// Walks the agent's search to its end under an unlimited budget.
void FinishSearch(NavWorld& world, NavAgent& agent) {
    // The raised budget stays in force after the helper returns. The agent may also have walked a
    // few frames by then, so callers should not expect it at its starting point.
    world.Crowd().SetPathfindingIterationsPerFrame(1 << 30);
    for (int i = 0; i < 10 && agent.PathPending(); ++i) world.Update(kFrame);
}

TEST_F(NavCrowdTest, PathLongerThanThePathBufferIsCutNotFatal) {
    Bake(StripLayout(1000, 2));  // about 1,250 polygons end to end
    NavAgent& agent = Crowd().CreateAgent({1, 0, 1});
    ASSERT_TRUE(agent.SetDestination({999, 0, 1}));
    FinishSearch(world, agent);
    ASSERT_TRUE(agent.HasPath());
    // The strip is connected from end to end, so partial here means that the path was cut at the
    // buffer's size, not that the goal is out of reach.
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    const NavMeshPath path = agent.Path();
    ASSERT_FALSE(path.corners.empty());
    // The cut path must still cover a good part of the strip while ending clearly short of the
    // goal at 999.
    EXPECT_GT(path.corners.back().x, 500.0f);
    EXPECT_LT(path.corners.back().x, 990.0f);
    world.Update(kFrame);
    EXPECT_GT(agent.Position().x, 1.0f);

    NavMeshPath direct;
    ASSERT_TRUE(agent.CalculatePath({999, 0, 1}, direct));
    EXPECT_EQ(direct.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavCrowdTest, AgentFindsThePathTheSynchronousQueryFinds) {
    // A field of pillars: crossing it corner to corner expands some 6,000
    // polygons.
    constexpr float kSide = 150.0f;
    NavMeshSource source;
    source.Settings().cellSize = 0.5f;
    source.Settings().tileSize = 32;
    source.AddWalkableArea(Rect(0, 0, kSide, kSide));
    // Pillars 1 m wide stand 3 m apart from 3 to 147 on both axes, 49 by 49 or 2,401 in all, with
    // 2 m gaps between them.
    for (float x = 3; x < kSide - 2; x += 3)
        for (float y = 3; y < kSide - 2; y += 3) source.AddObstacle(Rect(x, y, x + 1, y + 1));
    Bake(source);
    NavAgent& agent = Crowd().CreateAgent({1, 0, 1});
    const Vector3 corner{kSide - 1, 0, kSide - 1};
    NavMeshPath direct;
    // The synchronous result is the reference: it must be complete, or agreeing with it would not
    // show that the agent's search reached the corner.
    ASSERT_TRUE(agent.CalculatePath(corner, direct));
    ASSERT_EQ(direct.status, NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(agent.SetDestination(corner));
    FinishSearch(world, agent);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    ASSERT_FALSE(agent.Path().corners.empty());
    EXPECT_NEAR(Distance2D(agent.Path().corners.back(), direct.corners.back()), 0.0f, 1e-3f);
}

TEST_F(NavCrowdTest, ChaserRetargetedEveryFrameAndTheAgentBehindItBothGetPaths) {
    Bake(TwoCorridorLayout());
    // A search here takes several frames at this budget.
    Crowd().SetPathfindingIterationsPerFrame(3);
    NavAgent& chaser = Crowd().CreateAgent({2, 0, 10});
    NavAgent& behind = Crowd().CreateAgent({3, 0, 12});
    ASSERT_TRUE(chaser.SetDestination({25, 0, 20}));
    ASSERT_TRUE(behind.SetDestination({25, 0, 10}));
    // -1 stands for no path yet; afterwards each holds the frame in which its agent first had one.
    int chaserFrames = -1, behindFrames = -1;
    for (int frame = 0; frame < 300 && (chaserFrames < 0 || behindFrames < 0); ++frame) {
        // The prey walks about the far room.
        const float t = float(frame) * 0.05f;
        // The target moves 3 * 0.05, or 0.15 m, per frame while a search takes several. If each
        // request started the search over, the chaser would not get a path, and it could hold up
        // the agent queued behind it.
        ASSERT_TRUE(chaser.SetDestination({25.0f + 3.0f * std::cos(t), 0, 15.0f + 3.0f * std::sin(t)}));
        world.Update(kFrame);
        if (chaserFrames < 0 && chaser.HasPath()) chaserFrames = frame;
        if (behindFrames < 0 && behind.HasPath()) behindFrames = frame;
    }
    EXPECT_GE(chaserFrames, 0);
    EXPECT_GE(behindFrames, 0);
    EXPECT_LT(std::max(chaserFrames, behindFrames), 100);
    // Once it has a path the chaser keeps up with a target that moves a little.
    EXPECT_TRUE(chaser.HasPath());
    // The path must end at the latest destination, not at the one for which the search was
    // started.
    EXPECT_NEAR(Distance2D(chaser.Path().corners.back(), chaser.Destination()), 0.0f, 1e-3f);
}

TEST_F(NavCrowdTest, SameDestinationAgainSearchesNothing) {
    Bake(TwoCorridorLayout());
    NavAgent& agent = Crowd().CreateAgent({2, 0, 10});
    ASSERT_TRUE(agent.SetDestination({25, 0, 20}));
    world.Update(kFrame);
    ASSERT_TRUE(agent.HasPath());
    ASSERT_FALSE(agent.PathPending());
    ASSERT_TRUE(agent.SetDestination({25, 0, 20}));
    // Checked without an update in between: the request itself must settle that there is nothing
    // to search.
    EXPECT_FALSE(agent.PathPending());
    // A step to a point in sight of the old one follows without a search too.
    ASSERT_TRUE(agent.SetDestination({25.5f, 0, 20}));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_NEAR(Distance2D(agent.Path().corners.back(), {25.5f, 0, 20}), 0.0f, 1e-3f);
    // One in the other room is followed or searched for: either way the
    // path ends there after a frame.
    ASSERT_TRUE(agent.SetDestination({5, 0, 26}));
    world.Update(kFrame);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(Distance2D(agent.Path().corners.back(), {5, 0, 26}), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::nav
