/*
 * Checks that an agent on the 2D x-y plane and the hidden 3D agent that does its navigation stay
 * in step. The fixture builds the mesh in SetUp, and each agent test then places an object in the
 * stepped world and adds the component to it. Some results are read straight after a call, such as
 * Warp or CalculatePath; destroying the object and following a destination need a world step
 * first.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/Collider.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/NavMeshUtils2D.h"
#include "game/testing/content/TestEntity.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// The height 7 is lost on the way to 2D, so the two projections are inverses only for points at
// height zero.
TEST(NavMeshUtils2D, PlaneMapping) {
    EXPECT_EQ(NavMeshUtils2D::ProjectTo3D({2, -3}), Vector3(2, 0, -3));
    EXPECT_EQ(NavMeshUtils2D::ProjectTo2D({2, 7, -3}), Vector2(2, -3));
    // Only the turn about z survives, with its sign changed: 30 becomes -30, while the tilts 10
    // and 20 are dropped.
    EXPECT_EQ(NavMeshUtils2D::RotationTo3D({10, 20, 30}), Vector3(0, -30, 0));
    EXPECT_EQ(NavMeshUtils2D::ScaleTo3D({4, 5}), Vector3(4, 1, 5));
}

// Two islands: x 0..10 and 20..30, y 0..10.
class NavMeshAgent2DTest : public ::testing::Test {
public:
    engine::testing::SteppedScene world;

    void SetUp() override { engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout()); }

    NavMeshAgent2D& Agent(Vector2 at, const char* name = "Walker") {
        engine::GameObject& object = world.scene.CreateObject(name);
        // The position goes in before the component, because the hidden agent is placed from it at
        // creation.
        object.GetTransform().SetPosition({at.x, at.y, 0});
        return object.AddComponent<NavMeshAgent2D>();
    }
};

TEST_F(NavMeshAgent2DTest, CreationMakesTheHiddenAgentWithTheNineSettingsAndDestroyTakesIt) {
    engine::GameObject& object = world.scene.CreateObject("Walker");
    object.GetTransform().SetPosition({4, 6, 0});
    // A subclass stands for the template's authored values, set before creation.
    struct Authored : NavMeshAgent2D {
        Authored() {
            _speed = 2.0f;
            _acceleration = 5.0f;
            _stoppingDistance = 0.25f;
            _autoBraking = false;
            _radius = 0.3f;
            _priority = 10;
            _autoRepath = false;
        }
    };
    NavMeshAgent2D& agent = object.AddComponent<Authored>();
    engine::GameObject* hidden = world.scene.Find("NAVIGATION2D_AGENT");
    ASSERT_NE(hidden, nullptr);
    // The object's (4, 6, 0) lies at (4, 0, 6) on the navigation plane.
    EXPECT_EQ(hidden->GetTransform().Position(), Vector3(4, 0, 6));
    EXPECT_EQ(hidden->GetComponent<engine::nav::NavMeshAgent>(), agent.agent);
    EXPECT_FLOAT_EQ(agent.speed(), 2.0f);
    // Authored leaves this setting alone, so 120 is the component's own default.
    EXPECT_FLOAT_EQ(agent.angularSpeed(), 120.0f);
    EXPECT_FLOAT_EQ(agent.acceleration(), 5.0f);
    EXPECT_FLOAT_EQ(agent.stoppingDistance(), 0.25f);
    EXPECT_FALSE(agent.autoBraking());
    EXPECT_FLOAT_EQ(agent.radius(), 0.3f);
    EXPECT_EQ(agent.avoidancePriority(), 10);
    EXPECT_FALSE(agent.autoRepath());
    EXPECT_EQ(agent.truePosition(), Vector2(4, 6));

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.agent->Enabled());
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.agent->Enabled());
    world.scene.Destroy(object);
    // The hidden object is looked up only after a step has let the destruction run.
    world.Step();
    EXPECT_EQ(world.scene.Find("NAVIGATION2D_AGENT"), nullptr);
}

TEST_F(NavMeshAgent2DTest, AWarpOffTheMeshFailsAndLeavesTheObject) {
    NavMeshAgent2D& agent = Agent({5, 5});
    // x 15 lies in the gap between the islands, which end at 10 and start again at 20.
    EXPECT_FALSE(agent.Warp({15, 5}));
    EXPECT_EQ(agent.GetTransform().Position(), Vector3(5, 5, 0));
    // A warp needs no path, so it can cross to the other island; the object follows at once,
    // without a step.
    EXPECT_TRUE(agent.Warp({25, 5}));
    EXPECT_EQ(agent.GetTransform().Position(), Vector3(25, 5, 0));
    EXPECT_EQ(agent.truePosition(), Vector2(25, 5));
}

TEST_F(NavMeshAgent2DTest, CalculatePathCompleteAndPartial) {
    NavMeshAgent2D& agent = Agent({2, 2});
    NavMeshPath2D path;
    ASSERT_TRUE(agent.CalculatePath({8, 8}, path));
    EXPECT_EQ(path.status, engine::nav::NavMeshPathStatus::PathComplete);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, 8.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().y, 8.0f, 0.1f);

    // The other island: the path ends at the nearest reachable point.
    ASSERT_TRUE(agent.CalculatePath({25, 5}, path));
    EXPECT_EQ(path.status, engine::nav::NavMeshPathStatus::PathPartial);
    // The first island ends at x 10; the 0.05 is tolerance.
    EXPECT_LE(path.corners.back().x, 10.05f);
}

TEST_F(NavMeshAgent2DTest, WithoutAPathNothingRemainsSoTheEntityIsNotMoving) {
    engine::GameObject& object = world.scene.CreateObject("Walker");
    object.GetTransform().SetPosition({5, 5, 0});
    object.AddComponent<engine::net::NetworkIdentity>();
    NavMeshAgent2D& agent = object.AddComponent<NavMeshAgent2D>();
    // The entity comes last, since it is expected to have found the agent already on its object.
    TestEntity& entity = object.AddComponent<TestEntity>();
    ASSERT_EQ(entity.agent, &agent);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_FALSE(entity.IsMoving());
    agent.SetDestination({8, 5});
    world.Step();
    EXPECT_TRUE(entity.IsMoving());
    EXPECT_EQ(agent.path().status, engine::nav::NavMeshPathStatus::PathComplete);
    // Three seconds are enough for the three units from x 5 to x 8.
    world.StepSeconds(3.0);
    EXPECT_NEAR(agent.GetTransform().Position().x, 8.0f, 0.05f);
    EXPECT_FALSE(entity.IsMoving());
}

TEST_F(NavMeshAgent2DTest, AnObjectHeldAwayFromItsAgentPullsTheAgentBack) {
    engine::LogCapture log;
    NavMeshAgent2D& agent = Agent({5, 5});
    agent.SetDestination({9, 9});
    world.Step();
    // Either answer will do, as the path may still be in calculation after one step.
    ASSERT_TRUE(agent.hasPath() || agent.pathPending());
    // Within twice the default size nothing happens.
    agent.GetTransform().SetPosition({6.5f, 5, 0});
    EXPECT_FALSE(agent.IsStuck());
    // Farther: the agent stops and jumps to the object.
    agent.GetTransform().SetPosition({2, 2, 0});
    // IsStuck does more than answer: this call logs, drops the path and moves the agent, so the
    // checks below depend on it.
    EXPECT_TRUE(agent.IsStuck());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stopped agent because of collision in 2D plane"));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.truePosition(), Vector2(2, 2));
}

}  // namespace
