/*
 * Tests scene navigation end to end, with real scenes, components and frame steps. The fixture
 * bakes a small map of two rooms, and each test then adds objects, steps the scene and looks at
 * the mesh, the crowd or the object's transform. Loading from files is tested without the fixture,
 * since there the agent must exist before any mesh does. Positions are chosen from the map's
 * figures, so a change to the map affects most of the tests.
 */
#include "engine/nav/SceneNavigation.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/AssetError.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"

namespace engine::nav {
namespace {

// Two 10 x 30 rooms, joined by a bottom corridor at 2..6 and a top one at 24..28, with a block in
// the left room. Each pair is x and z in the world, so [15, 4] lies in the bottom corridor.
const char* kSection = R"({
    "walkableAreas": [
        { "points": [[0, 0], [10, 0], [10, 30], [0, 30]] },
        { "points": [[20, 0], [30, 0], [30, 30], [20, 30]] },
        { "points": [[10, 2], [20, 2], [20, 6], [10, 6]] },
        { "points": [[10, 24], [20, 24], [20, 28], [10, 28]] }
    ],
    "obstacles": [ { "points": [[3, 12], [7, 12], [7, 16], [3, 16]] } ]
})";

// The small search distance of 0.05 keeps a point inside a carved hole from snapping to the hole's
// edge and passing as walkable.
bool OnMesh(Scene& scene, float x, float z) {
    NavMeshHit hit;
    return SceneNavigation::Of(scene).Mesh().SamplePosition({x, 0, z}, hit, 0.05f, kAllAreas);
}

// Records where its object stands when its late tick runs.
class LatePositionProbe : public Component {
public:
    Vector3 seen{};

protected:
    void LateTick() override { seen = GetTransform().Position(); }
};

class SceneNavigationTest : public ::testing::Test {
protected:
    void SetUp() override { SceneNavigation::LoadSceneSection(s.scene, nlohmann::json::parse(kSection)); }
    GameObject& Walker(Vector3 at) {
        GameObject& o = s.scene.CreateObject("NAVIGATION2D_AGENT");
        // The position is set before a test adds the agent component, because the agent is placed
        // on the mesh where its object stands at that moment.
        o.GetTransform().SetPosition(at);
        return o;
    }
    engine::testing::SteppedScene s;
};

TEST_F(SceneNavigationTest, SceneSectionBakesTheMesh) {
    EXPECT_TRUE(SceneNavigation::Of(s.scene).Mesh().IsBuilt());
    EXPECT_TRUE(OnMesh(s.scene, 15, 4));
    EXPECT_FALSE(OnMesh(s.scene, 5, 14));   // the static obstacle
    EXPECT_FALSE(OnMesh(s.scene, 15, 15));  // between the corridors
}

TEST(SceneNavigationLoad, LoaderBakesTheSceneFilesSectionAndAgentsMadeEarlierLandOnIt) {
    engine::testing::TempFolder folder;
    Resources resources{folder.Path() / "Resources"};
    SceneLoader loader{resources, folder.Path() / "Scenes"};
    SceneNavigation::RegisterSceneSection(loader);
    folder.Write("Scenes/World.json",
                 std::string(R"({"type": "Scene", "objects": [], "navigation": )") + kSection + "}");
    engine::testing::SteppedScene s;
    GameObject& player = s.scene.CreateObject("Player");
    // The player has to survive the loading of World, since its agent is checked afterwards.
    player.SetPersistent(true);
    player.GetTransform().SetPosition({25, 0, 20});
    // Capturing starts before the agent is added, so a warning about the missing mesh would be
    // counted as well.
    LogCapture log;
    NavMeshAgent& agent = player.AddComponent<NavMeshAgent>();
    // Nothing is baked yet. The point (25, 20) lies in the right room, so the bake during Load can
    // put the agent on the mesh without it being moved.
    EXPECT_FALSE(agent.IsOnNavMesh());
    loader.Load(s.scene, "World");
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(OnMesh(s.scene, 5, 14));

    folder.Write("Scenes/Broken.json", R"({"navigation": {"walkableAreas": [{"points": 1}]}})");
    try {
        loader.Load(s.scene, "Broken");
        ADD_FAILURE() << "Broken loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(e.File().find("Scenes/Broken.json"), std::string::npos) << e.File();
        // The loader adds the file and the section name around the parser's own message, which
        // MalformedSectionThrows checks bare.
        EXPECT_NE(std::string(e.what()).find("section \"navigation\": navigation: \"points\" must be an array"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(SceneNavigationTest, MalformedSectionThrows) {
    try {
        SceneNavigation::LoadSceneSection(s.scene,
                                          nlohmann::json::parse(R"({ "walkableAreas": [ { "points": 1 } ] })"));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "navigation: \"points\" must be an array");
    }
}

TEST_F(SceneNavigationTest, ObjectFollowsItsAgentWithinTheFrame) {
    GameObject& o = Walker({5, 0, 4});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    LatePositionProbe& probe = o.AddComponent<LatePositionProbe>();
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({25, 0, 4}));
    s.StepSeconds(1.0);
    EXPECT_GT(o.GetTransform().Position().x, 6.0f);
    EXPECT_EQ(o.GetTransform().Position(), agent.Position());
    EXPECT_EQ(probe.seen, agent.Position());  // copied before the late tick
    s.StepSeconds(10.0);
    EXPECT_NEAR(o.GetTransform().Position().x, 25.0f, 1e-3f);
    // Arriving ends the path, so the agent reports none once its object stands at the target.
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(SceneNavigationTest, WarpMovesTheObjectOnlyWhenItSucceeds) {
    GameObject& o = Walker({5, 0, 4});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    // The point lies between the corridors, off the mesh, so the warp is refused and the object
    // must not move.
    EXPECT_FALSE(agent.Warp({15, 0, 15}));
    EXPECT_EQ(o.GetTransform().Position(), (Vector3{5, 0, 4}));
    EXPECT_TRUE(agent.Warp({25, 0, 20}));
    EXPECT_EQ(o.GetTransform().Position(), (Vector3{25, 0, 20}));
}

TEST_F(SceneNavigationTest, PlaceAtBringsAHeldBackAgentToItsObject) {
    GameObject& o = Walker({5, 0, 4});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    // The block at z 12..16 lies on the straight way, and one second of walking moves the agent
    // off its start before it is placed elsewhere.
    ASSERT_TRUE(agent.SetDestination({5, 0, 25}));
    s.StepSeconds(1.0);
    agent.ResetPath();
    ASSERT_TRUE(agent.PlaceAt({2, 0, 8}));
    // Agent and object must both land exactly on the given point, with no remainder of the earlier
    // walk.
    EXPECT_EQ(agent.Position(), (Vector3{2, 0, 8}));
    EXPECT_EQ(o.GetTransform().Position(), (Vector3{2, 0, 8}));
}

TEST_F(SceneNavigationTest, DisabledAgentKeepsItsSettingsAndStartsAgainWhereItsObjectIs) {
    GameObject& o = Walker({5, 0, 4});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    agent.SetSpeed(6.0f);
    agent.SetStoppingDistance(2.0f);
    agent.SetStopped(true);
    // A negative radius is raised to the smallest allowed one, read back as 0.01 below.
    agent.SetRadius(-1.0f);
    ASSERT_TRUE(agent.SetDestination({25, 0, 4}));
    EXPECT_EQ(SceneNavigation::Of(s.scene).Crowd().AgentCount(), 1u);

    agent.SetEnabled(false);
    // Disabling takes the agent out of the crowd, so path queries give empty answers while the
    // settings stay with the component.
    EXPECT_EQ(SceneNavigation::Of(s.scene).Crowd().AgentCount(), 0u);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_EQ(agent.Speed(), 6.0f);
    // Changed while disabled, the value is still clamped to zero and must reach the new agent on
    // enabling.
    agent.SetAcceleration(-3.0f);
    EXPECT_EQ(agent.Acceleration(), 0.0f);
    {
        LogCapture log;
        EXPECT_FALSE(agent.SetDestination({25, 0, 4}));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation: SetDestination needs an enabled agent"));
    }
    // The same point accepts a warp from an enabled agent, so the refusal here comes from the
    // disabled state.
    EXPECT_FALSE(agent.Warp({25, 0, 20}));

    // Moved while disabled: the agent must start from this place and not from where it was taken
    // out.
    o.GetTransform().SetPosition({25, 0, 20});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Position(), (Vector3{25, 0, 20}));
    EXPECT_EQ(agent.Speed(), 6.0f);
    EXPECT_EQ(agent.StoppingDistance(), 2.0f);
    EXPECT_EQ(agent.Radius(), 0.01f);
    EXPECT_EQ(agent.Acceleration(), 0.0f);
    EXPECT_TRUE(agent.IsStopped());
}

TEST_F(SceneNavigationTest, AgentGoesWithItsObject) {
    GameObject& o = Walker({5, 0, 4});
    o.AddComponent<NavMeshAgent>();
    GameObject& other = Walker({6, 0, 4});
    other.AddComponent<NavMeshAgent>();
    o.SetActive(false);
    // The second agent must stay, which shows that deactivating an object removes just its own
    // agent.
    EXPECT_EQ(SceneNavigation::Of(s.scene).Crowd().AgentCount(), 1u);
    o.SetActive(true);
    EXPECT_EQ(SceneNavigation::Of(s.scene).Crowd().AgentCount(), 2u);
    s.scene.Destroy(o);
    s.Step();
    EXPECT_EQ(SceneNavigation::Of(s.scene).Crowd().AgentCount(), 1u);
}

TEST_F(SceneNavigationTest, ObstacleCarvesWhereItsObjectIsEachFrame) {
    GameObject& o = s.scene.CreateObject("NAVIGATION2D_OBSTACLE");
    o.GetTransform().SetPosition({15, 0, 4});
    NavMeshObstacle& obstacle = o.AddComponent<NavMeshObstacle>();
    // At z 4 the box spans z 0..8 and x 14..16, so it closes the whole width of the bottom
    // corridor.
    obstacle.SetSize({2, 1, 8});
    s.Step();
    EXPECT_TRUE(OnMesh(s.scene, 15, 4));  // not carving yet
    obstacle.SetCarving(true);
    s.Step();
    EXPECT_FALSE(OnMesh(s.scene, 15, 4));

    NavMeshPath path;
    ASSERT_TRUE(SceneNavigation::Of(s.scene).Mesh().CalculatePath({5, 0, 4}, {25, 0, 4}, kAllAreas, path));
    // A free straight way would need just its two end points.
    EXPECT_GT(path.corners.size(), 3u);  // around through the top corridor

    // The box moves through z 8, 12, 16 and 20 to 24, where it spans 20..28 and closes the top
    // corridor instead of the bottom one.
    for (int frame = 1; frame <= 5; ++frame) {
        o.GetTransform().SetPosition({15, 0, 4.0f + 4.0f * float(frame)});
        s.Step();
    }
    // The velocity comes from the last frame's move alone: 4 / 0.1 = 40.
    EXPECT_NEAR(obstacle.Velocity().z, 40.0f, 1e-3f);  // 4 units in 0.1 s
    EXPECT_TRUE(OnMesh(s.scene, 15, 4));
    EXPECT_FALSE(OnMesh(s.scene, 15, 26));

    o.SetActive(false);
    s.Step();
    EXPECT_TRUE(OnMesh(s.scene, 15, 26));
    // Size and carving flag are not set again; the component must carry them over to its new
    // obstacle.
    o.SetActive(true);
    s.Step();
    EXPECT_FALSE(OnMesh(s.scene, 15, 26));
    s.scene.Destroy(o);
    s.Step();
    s.Step();
    EXPECT_TRUE(OnMesh(s.scene, 15, 26));
}

TEST_F(SceneNavigationTest, ObstacleTakesTheTurnAndScaleOfItsObject) {
    GameObject& o = s.scene.CreateObject("NAVIGATION2D_OBSTACLE");
    // A 2D object turned 30 degrees with scale (2, 2) maps to yaw -30 and
    // scale (2, 1, 2) on the plane.
    o.GetTransform().SetPosition({24, 0, 15});
    // A turn about the y axis runs the other way round when seen on the x, z plane, so yaw -30 is
    // the +30 used in the lambda below.
    o.GetTransform().SetLocalEulerAngles({0, -30, 0});
    o.GetTransform().SetLocalScale({2, 1, 2});
    NavMeshObstacle& obstacle = o.AddComponent<NavMeshObstacle>();
    // The centre is scaled along with the size: x -0.5..1.5 becomes -1..3 and the depth -0.5..0.5
    // becomes -1..1, both before the turn.
    obstacle.SetCenter({0.5f, 0, 0});
    obstacle.SetSize({2, 1, 1});
    obstacle.SetCarving(true);
    s.Step();
    // Local box x -0.5..1.5 and y -0.5..0.5, scaled by 2, widened by the
    // agent radius and turned by +30 degrees on the plane around (24, 15).
    const float a = 30.0f * 3.14159265f / 180.0f;
    auto at = [&](float lx, float ly) {
        return Vector3{24 + lx * std::cos(a) - ly * std::sin(a), 0, 15 + lx * std::sin(a) + ly * std::cos(a)};
    };
    // Lies within -1..3 along the box. Were the box turned the other way, this point would be
    // about 2.17 from its long axis, beyond the half depth of 1.
    const Vector3 inside = at(2.5f, 0.0f);
    EXPECT_FALSE(OnMesh(s.scene, inside.x, inside.z));
    // 1.5 past the end at 3, which is more than the widening by the agent radius covers. The
    // points beside and behind the box are each 1.2 outside it.
    const Vector3 beyondEnd = at(4.5f, 0.0f);
    EXPECT_TRUE(OnMesh(s.scene, beyondEnd.x, beyondEnd.z));
    const Vector3 beside = at(1.0f, 2.2f);
    EXPECT_TRUE(OnMesh(s.scene, beside.x, beside.z));
    const Vector3 behind = at(-2.2f, 0.0f);
    EXPECT_FALSE(OnMesh(s.scene, at(-1.0f, 1.0f).x, at(-1.0f, 1.0f).z));  // a turned corner
    EXPECT_TRUE(OnMesh(s.scene, behind.x, behind.z));
}

TEST_F(SceneNavigationTest, IterationBudgetIsSharedByTheScenesAgents) {
    SceneNavigation& nav = SceneNavigation::Of(s.scene);
    EXPECT_EQ(nav.Crowd().PathfindingIterationsPerFrame(), 100);
    // One iteration expands one polygon, too few to get from the left room to the right one, so
    // the search must still be pending after a frame.
    nav.Crowd().SetPathfindingIterationsPerFrame(1);
    GameObject& o = Walker({5, 0, 10});
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({25, 0, 20}));
    s.Step();
    EXPECT_TRUE(agent.PathPending());
    nav.Crowd().SetPathfindingIterationsPerFrame(100);
    // The request is not made again: the search that was waiting finishes within the larger
    // budget.
    s.Step();
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
}

}  // namespace
}  // namespace engine::nav
