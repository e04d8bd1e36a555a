/*
 * Tests the 2D navigation layer, the template order check and the actor settings. The navigation
 * tests each build their own stepped scene with one square walkable area, so nothing carries over
 * between them. Obstacles are judged by their effect on the mesh, which is sampled point by point,
 * rather than by the values handed to the engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Settings.h"
#include "engine/core/Template.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorSettings.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/movement/NavMesh2D.h"
#include "game/actors/movement/NavMeshObstacle2D.h"
#include "game/actors/movement/NavMeshPathfindingIterationsPerFrame.h"
#include "game/testing/content/TestPlayer.h"

namespace {

using engine::Vector2;

const char* kField = R"({"walkableAreas": [{"points": [[0, 0], [30, 0], [30, 30], [0, 30]]}]})";

// A scene whose mesh is loaded in the constructor, before a test adds objects. With the border at
// 30, the tests expect the mesh to end near 29.5.
struct Field {
    Field() { engine::nav::SceneNavigation::LoadSceneSection(s.scene, nlohmann::json::parse(kField)); }
    bool OnMesh(float x, float y) {
        NavMeshHit2D hit;
        // The reach of 0.05 is well below the 0.25 sampling step, so this asks about the point
        // itself and not its neighbours.
        return NavMesh2D::SamplePosition(s.scene, {x, y}, hit, 0.05f);
    }
    engine::testing::SteppedScene s;
};

// Builds the same box twice, once through the 2D component and once directly in the engine, and
// compares the carved meshes.
TEST(NavMeshObstacle2D, ATurnedObstacleCarvesTheFootprintTheEngineCarvesForTheSameBox) {
    Field world2D, world3D;
    engine::GameObject& object = world2D.s.scene.CreateObject("Crate");
    object.GetTransform().SetPosition({15, 12, 0});
    object.GetTransform().SetLocalEulerAngles({0, 0, 30});
    object.GetTransform().SetLocalScale({2, 2, 1});
    NavMeshObstacle2D& crate = object.AddComponent<NavMeshObstacle2D>();
    crate.center = {0.5f, 0};
    crate.size = {2, 1};
    crate.carve = true;

    engine::GameObject& box = world3D.s.scene.CreateObject("Box");
    box.GetTransform().SetPosition({15, 0, 12});
    // A turn of 30 about z in 2D matches -30 about y on the plane; the scale (2, 2, 1) likewise
    // becomes (2, 1, 2).
    box.GetTransform().SetLocalEulerAngles({0, -30, 0});
    box.GetTransform().SetLocalScale({2, 1, 2});
    engine::nav::NavMeshObstacle& engineBox = box.AddComponent<engine::nav::NavMeshObstacle>();
    engineBox.SetCenter({0.5f, 0, 0});
    engineBox.SetSize({2, 1, 1});
    engineBox.SetCarving(true);
    // Both worlds step once before sampling, so that the carving is applied.
    world2D.s.Step();
    world3D.s.Step();

    int carved = 0;
    for (float x = 8; x <= 22; x += 0.25f) {
        for (float y = 5; y <= 19; y += 0.25f) {
            const bool free = world3D.OnMesh(x, y);
            carved += free ? 0 : 1;
            ASSERT_EQ(world2D.OnMesh(x, y), free) << x << ", " << y;
        }
    }
    // Guards against two worlds that agree because neither carved anything. Size (2, 1) at scale 2
    // covers 4 by 2 units, about 8 / 0.0625 = 128 samples.
    EXPECT_GT(carved, 100);

    object.SetActive(false);
    world2D.s.Step();
    // The object's origin lies inside the box, which spans -1 to 3 along its own x after scaling,
    // so this point is free only once the obstacle is off.
    EXPECT_TRUE(world2D.OnMesh(15, 12));
}

TEST(NavMesh2D, QueriesAnswerOnThePlaneAndAllZeroWithoutAHit) {
    Field field;
    NavMeshHit2D hit;
    // The point lies about 3.5 beyond the mesh edge, within the reach of 5.
    EXPECT_TRUE(NavMesh2D::SamplePosition(field.s.scene, {10, 33}, hit, 5.0f));
    EXPECT_NEAR(hit.position.x, 10.0f, 0.3f);
    EXPECT_NEAR(hit.position.y, 29.5f, 0.3f);
    EXPECT_TRUE(hit.hit);

    EXPECT_TRUE(NavMesh2D::Raycast(field.s.scene, {10, 10}, {10, 40}, hit));
    EXPECT_NEAR(hit.position.y, 29.5f, 0.3f);
    // The normal points back towards the start of the ray, hence -1 for a ray going up.
    EXPECT_NEAR(hit.normal.y, -1.0f, 0.01f);

    // About 20.5 from the edge with a reach of 1, so nothing is found. The hit still holds the
    // raycast's values, so the zeros below show that a miss clears it.
    EXPECT_FALSE(NavMesh2D::SamplePosition(field.s.scene, {10, 50}, hit, 1.0f));
    EXPECT_EQ(hit.position, (Vector2{0, 0}));
    EXPECT_EQ(hit.normal, (Vector2{0, 0}));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.mask, 0);
    EXPECT_FALSE(hit.hit);
}

TEST(NavMeshPathfindingIterationsPerFrame, SetsTheScenesBudgetAndSaysFromWhat) {
    Field field;
    engine::LogCapture log;
    engine::GameObject& object = field.s.scene.CreateObject("Budget");
    object.SetActive(false);  // the budget is set at creation, after the field
    // The 7 differs from both the crowd's starting budget and the field's default, which are 100,
    // so a value read too early would show.
    object.AddComponent<NavMeshPathfindingIterationsPerFrame>().iterations = 7;
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Setting NavMesh Pathfinding Iterations Per Frame from 100 to 7"));
    EXPECT_EQ(engine::nav::SceneNavigation::Of(field.s.scene).Crowd().PathfindingIterationsPerFrame(), 7);
}

TEST(MovementComponents, AnActorTemplateWithItsMovementAfterItsPlayerIsRefusedNamingIt) {
    engine::ComponentRegistry registry;
    // The templates below also name NetworkIdentity, which MovementComponents does not register.
    engine::net::NetworkIdentity::Register(registry);
    MovementComponents::Register(registry);
    registry.Register<TestPlayer>("TestPlayer");
    // Puts the two given types last, in that order, so the two cases differ only in which comes
    // first.
    auto make = [&](const char* second, const char* third) {
        return engine::Template::FromJson(
            nlohmann::json::parse(std::string(R"({"components": [{"type": "NetworkIdentity"},
            {"type": "NavMeshAgent2D"}, {"type": ")") +
                                  second + R"("}, {"type": ")" + third + R"("}]})"),
            nullptr, registry);
    };
    EXPECT_NO_THROW(MovementComponents::CheckOrder(*make("NetworkNavMeshAgentRubberbanding2D", "TestPlayer"),
                                                   "Prefabs/Player/Warrior"));
    try {
        // TestPlayer is registered under its own name, so the refusal depends on recognising it as
        // a Player by type.
        MovementComponents::CheckOrder(*make("TestPlayer", "NetworkNavMeshAgentRubberbanding2D"),
                                       "Prefabs/Player/Archer");
        FAIL() << "the wrong order passed";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/Player/Archer"), std::string::npos) << e.what();
    }
}

TEST(ActorSettings, TheTwoSettingsAreDeclaredWithTheirDefaultsAndAnOutOfRangeOneIsRefused) {
    engine::Settings settings;
    ActorSettings::Declare(settings);
    ActorSettings defaults = ActorSettings::From(settings);
    EXPECT_EQ(defaults.moveSlack, 1.25f);
    EXPECT_EQ(defaults.reachTolerance, 1.0f);
    // Answers for one variable and gives null for the others, so the real environment has no
    // influence.
    settings.LoadEnvironment(
        [](const char* name) -> const char* { return std::string(name) == "HANEUL_MOVE_SLACK" ? "1.5" : nullptr; });
    EXPECT_EQ(ActorSettings::From(settings).moveSlack, 1.5f);
    // Loaded outside the try block: the refusal has to come from From, not from loading.
    settings.LoadJson(R"({"reachTolerance": -1})", "test.json");
    try {
        ActorSettings::From(settings);
        FAIL() << "a negative tolerance passed";
    } catch (const engine::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("reachTolerance"), std::string::npos) << e.what();
    }
}

}  // namespace
