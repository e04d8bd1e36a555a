/*
 * Checks the fallback order of NearestValidDestination on a small built mesh: direct path, sampled
 * point, then the agent's own position. The fixture provides one agent on the larger floor, and a
 * separate island supplies a target that lies on the mesh but cannot be reached.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/NavWorld.h"
#include "game/content/Extensions.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::nav::testing::Rect;

class NavigationShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        // A 10 x 10 floor and, apart from it, a 4 x 4 island.
        engine::nav::NavMeshSource source;
        source.AddWalkableArea(Rect(0, 0, 10, 10));
        source.AddWalkableArea(Rect(30, 0, 34, 4));
        // A fatal assertion, as the agent created below needs a built mesh.
        ASSERT_TRUE(world.Build(source));
        engine::nav::NavAgentParams params;
        params.speed = 2.0f;  // samples within 4 units
        agent = &world.Crowd().CreateAgent(Vector3{2, 0, 2}, params);
        // One tick runs before each test, so the agent has been through a world update when it is
        // queried.
        world.Update(1.0f / 30.0f);
    }

    engine::nav::NavWorld world;
    engine::nav::NavAgent* agent = nullptr;
};

TEST_F(NavigationShortcuts, ReachablePointIsItsOwnDestination) {
    // The 2D point {7, 6} means x 7 and z 6 in the world.
    Vector2 result = Extensions::NearestValidDestination(*agent, world.Mesh(), {7, 6});
    EXPECT_NEAR(result.x, 7, 0.1f);
    EXPECT_NEAR(result.y, 6, 0.1f);
}

TEST_F(NavigationShortcuts, PointOffTheMeshWithinTwiceTheSpeedGoesToTheNearestMeshPoint) {
    Vector2 result = Extensions::NearestValidDestination(*agent, world.Mesh(), {5, 12.5f});
    // The walkable edge lies an agent radius inside the floor.
    EXPECT_NEAR(result.x, 5, 0.3f);
    // The target at 12.5 is about 3 units from the walkable edge near 9.5, inside the 4-unit
    // sampling radius.
    EXPECT_NEAR(result.y, 9.5f, 0.3f);
}

TEST_F(NavigationShortcuts, PointFarFromTheMeshGivesTheAgentsPosition) {
    // At 20 the floor is about 10 units away, beyond the sampling radius, so the last fallback
    // applies.
    Vector2 result = Extensions::NearestValidDestination(*agent, world.Mesh(), {5, 20});
    EXPECT_NEAR(result.x, agent->Position().x, 1e-4f);
    EXPECT_NEAR(result.y, agent->Position().z, 1e-4f);
}

TEST_F(NavigationShortcuts, IslandPointEndsAtTheNearestReachablePoint) {
    // A partial path counts as a path: it ends where the floor comes closest.
    Vector2 result = Extensions::NearestValidDestination(*agent, world.Mesh(), {32, 2});
    // The island starts at x 30, so the path stops at the floor's right-hand edge.
    EXPECT_NEAR(result.x, 9.5f, 0.3f);
    EXPECT_LE(result.y, 9.5f);
}

TEST_F(NavigationShortcuts, ResetMovementClearsThePathAndStops) {
    // The agent must really have a path and be under way, or the checks after the reset would
    // prove nothing.
    ASSERT_TRUE(agent->SetDestination(Vector3{8, 0, 8}));
    engine::nav::testing::Step(world, 0.5f);
    ASSERT_TRUE(agent->HasPath());
    Extensions::ResetMovement(*agent);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->Velocity(), Vector3{});
}

}  // namespace
