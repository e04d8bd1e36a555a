/*
 * Loads small scene files from a temporary folder and asks the physics world what came of them.
 * The fixture writes a project layer table, registers the components and sections a loader needs,
 * and offers a point query that answers with names. The tests cover a full scene, a shape that is
 * well formed but unusable, and sections that must make the load fail. Failures are judged both by
 * the message and by the scene being left without colliders.
 */
#include "engine/physics/ColliderSection.h"

#include "engine/core/AssetError.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// Each test gets a fresh folder, loader and scene, but the project's layer table is shared by the
// whole process and has to be put back.
class ColliderSectionTest : public ::testing::Test {
protected:
    // The layer file must be written before LoadProject reads it, and the sections registered
    // before a test calls Load.
    void SetUp() override {
        RegisterPhysicsComponents(registry);
        ColliderSection::Register(loader);
        folder.Write("Settings/Layers.json", R"({"layers": {"8": "Item", "9": "NoSpawn"}})");
        LayerTable::LoadProject(folder.Path() / "Settings" / "Layers.json");
    }
    // Without this the names Item and NoSpawn would carry over into whichever test runs next.
    void TearDown() override { LayerTable::ResetProject(); }

    // Names of the colliders at a point, at most eight because of the fixed array. Names are
    // easier to compare than pointers, and an empty list means nothing was hit.
    std::vector<std::string> At(Vector2 point, uint32_t mask = LayerTable::kAllLayers, bool triggers = true) {
        std::array<Collider2D*, 8> out{};
        const int n = PhysicsWorld::Of(s.scene).OverlapPoint(point, mask, out, triggers);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(out[static_cast<size_t>(i)]->Name());
        return names;
    }

    // The order matters, as members are built from top to bottom: the paths of `res` and `loader`
    // come from `folder`, and `loader` is also given `res` and `registry`.
    ComponentRegistry registry;
    testing::TempFolder folder;
    Resources res{folder.Path() / "Resources"};
    SceneLoader loader{res, folder.Path() / "Scenes", registry};
    testing::SteppedScene s;
};

using Names = std::vector<std::string>;

TEST_F(ColliderSectionTest, SceneFileBuildsStaticCollidersOnTheProjectsLayers) {
    // Holds every shape once, plus a trigger, a disabled collider and an ordinary object, so that
    // one load covers the sections side by side.
    folder.Write("Scenes/World.json", R"({
    "colliders": [
      {"name": "North wall", "position": [0, 10], "rotation": 90, "shape": "box", "size": [1, 20]},
      {"name": "Well", "position": [5, 0], "shape": "circle", "radius": 1.5, "layer": 0},
      {"name": "Pond", "layer": "NoSpawn", "shape": "polygon",
       "points": [[20, 0], [24, 0], [24, 4], [22, 2], [20, 4]]},
      {"name": "Cliff", "shape": "edge", "points": [[-5, -5], [5, -5]]},
      {"name": "Safe", "position": [40, 0], "shape": "box", "size": [10, 10], "isTrigger": true},
      {"name": "Sealed", "position": [60, 0], "shape": "box", "enabled": false}
    ],
    "objects": [
      {"name": "Chest", "layer": 8, "position": [-20, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]}
    ]
  })");
    loader.Load(s.scene, "World");
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    EXPECT_EQ(physics.Layers().NameToLayer("NoSpawn"), 9);
    EXPECT_EQ(At({9.9f, 10}), Names{"North wall"});  // turned a quarter: 20 long on x
    // Inside the wall if its rotation were ignored, since it would then reach from y = 0 to 20;
    // turned, it covers y 9.5 to 10.5.
    EXPECT_EQ(At({0, 11}), Names{});
    // The circle reaches x = 5 + 1.5 = 6.5.
    EXPECT_EQ(At({6.4f, 0}), Names{"Well"});
    // The mask admits just the layer named in the file, so a hit shows that the name was resolved
    // to the project's number 9.
    EXPECT_EQ(At({21, 1}, physics.Layers().Mask({"NoSpawn"})), Names{"Pond"});
    EXPECT_EQ(At({22, 3.5f}), Names{});                 // the notch of the concave pond
    EXPECT_TRUE(physics.Raycast({0, 0}, {0, -1}, 10));  // the cliff edge
    // The point is well inside the box, which spans x 35 to 45; it is left out here because
    // triggers are not asked for, and found on the next line.
    EXPECT_EQ(At({42, 2}, LayerTable::kAllLayers, false), Names{});
    EXPECT_EQ(At({42, 2}), Names{"Safe"});
    // The default size of 1 by 1 covers this point, so the miss comes from the collider being
    // disabled.
    EXPECT_EQ(At({60, 0}), Names{});
    // The chest comes from "objects" and gives its layer as the number 8, yet is found by the name
    // Item.
    EXPECT_EQ(At({-20.5f, 0.5f}, physics.Layers().Mask({"Item"})), Names{"Chest"});
}

TEST_F(ColliderSectionTest, DegeneratePolygonLoadsWithAWarningAndTakesNoPart) {
    folder.Write("Scenes/Flat.json", R"({"colliders": [
    {"name": "Sliver", "shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]]}]})");
    // Starts before the load, so a warning is caught whether it comes from loading or from the
    // step.
    LogCapture log;
    loader.Load(s.scene, "Flat");
    s.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "PolygonCollider2D on 'Sliver' has no shape: "
                             "fewer than three distinct corners that enclose an area"));
    // Ends the test if the object is missing, as the next line follows the pointer. The object
    // itself must exist; it is the collider that has no shape.
    ASSERT_NE(s.scene.Find("Sliver"), nullptr);
    EXPECT_FALSE(s.scene.Find("Sliver")->GetComponent<PolygonCollider2D>()->HasShape());
    EXPECT_EQ(At({1, 1}), Names{});
}

// The cases share one scene and one file name, so anything left behind by a failed load would be
// counted in the cases after it.
TEST_F(ColliderSectionTest, BadSectionsFailTheLoadNamingFileSectionAndProblem) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"colliders": [{"shape": "box", "sise": [1, 1]}]})",
         "section \"colliders\": collider 0: unknown key \"sise\""},
        {R"({"colliders": [{"shape": "box"}, {"shape": "star"}]})",
         "section \"colliders\": collider 1: shape \"star\" is none of box, circle, polygon, edge"},
        {R"({"colliders": [{"position": [1, 1]}]})", "section \"colliders\": collider 0: no \"shape\""},
        {R"({"colliders": [{"shape": "edge"}]})", "section \"colliders\": collider 0: shape \"edge\" needs \"points\""},
        {R"({"colliders": [{"shape": "box", "layer": "Lava"}]})",
         "section \"colliders\": collider 0: no layer is named \"Lava\""},
        {R"({"colliders": [{"shape": "box", "layer": 40}]})", "section \"colliders\": collider 0: layer outside 0..31"},
        // Past int range: read as int they would wrap into layer 2.
        {R"({"colliders": [{"shape": "box", "layer": 4294967298}]})",
         "section \"colliders\": collider 0: layer outside 0..31"},
        {R"({"colliders": [{"shape": "box", "layer": -4294967294}]})",
         "section \"colliders\": collider 0: layer outside 0..31"},
        {R"({"colliders": {"shape": "box"}})", "section \"colliders\": not a list of colliders"},
        // Even one that agrees with the project: names live in one place.
        {R"({"layers": {"8": "Item"}, "colliders": [{"shape": "box"}]})",
         "section \"layers\": layer names are the project's (Settings/Layers.json); a scene does not name layers"},
    };
    for (const Case& c : cases) {
        folder.Write("Scenes/Bad.json", c.json);
        try {
            loader.Load(s.scene, "Bad");
            // Reached when Load returns without throwing; the loop still goes on to the remaining
            // cases.
            ADD_FAILURE() << c.json << " loaded";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            // Path and problem are looked for separately, which leaves the wording around them
            // free to change.
            EXPECT_NE(what.find("Scenes/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
        s.Step();
        // The second case has a good box ahead of the bad star, and the last has a good collider
        // list beside the refused "layers"; neither box may be left in the world.
        EXPECT_EQ(PhysicsWorld::Of(s.scene).ColliderCount(), 0u) << c.json;
    }
    // The refused "layers" section must leave the project's own names in force.
    EXPECT_EQ(PhysicsWorld::Of(s.scene).Layers().NameToLayer("Item"), 8);
}

}  // namespace
}  // namespace engine::physics
