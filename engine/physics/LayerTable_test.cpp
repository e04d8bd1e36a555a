/*
 * Checks the layer table by itself, read from JSON, and as the starting point of physics worlds.
 * The first tests work on local tables and need no cleanup. The fixture tests replace the
 * process-wide project table, so they reset it afterwards, and they must load it before creating
 * the scene whose world copies it. The last test reads the project's real settings asset.
 */
#include "engine/physics/LayerTable.h"

#include "engine/core/AssetError.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>

namespace engine::physics {
namespace {

TEST(LayerTable, BuiltInNamesAndMasks) {
    LayerTable layers;
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(layers.Name(2), "Ignore Raycast");
    // The two checks together show that bit 2 is missing from the default mask and that no other
    // bit is.
    EXPECT_EQ(LayerTable::kDefaultRaycastLayers & LayerTable::MaskOf(2), 0u);
    EXPECT_EQ(LayerTable::kDefaultRaycastLayers | LayerTable::MaskOf(2), LayerTable::kAllLayers);
}

TEST(LayerTable, NamedLayersBuildMasksAndUnknownNamesAddNothing) {
    LayerTable layers;
    layers.SetName(8, "Item");
    // Layer 31 uses the top bit of the mask, the highest the unsigned shift can reach. "Nothing"
    // names no layer and must leave the mask unchanged.
    layers.SetName(31, "Trigger");
    EXPECT_EQ(layers.NameToLayer("Item"), 8);
    EXPECT_EQ(layers.Mask({"Item", "Trigger", "Nothing"}), (1u << 8) | (1u << 31));
    EXPECT_EQ(layers.NameToLayer("Nothing"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    EXPECT_EQ(LayerTable::MaskOf(-1), 0u);
    EXPECT_EQ(LayerTable::MaskOf(32), 0u);
}

TEST(LayerTable, RenamingAndClearing) {
    LayerTable layers;
    layers.SetName(8, "Item");
    // A layer has one name at a time, so renaming it frees the old one. Clearing leaves the layer
    // unnamed, which reads the same as a layer out of range.
    layers.SetName(8, "Loot");
    EXPECT_EQ(layers.NameToLayer("Item"), -1);
    layers.SetName(8, "");
    EXPECT_EQ(layers.NameToLayer("Loot"), -1);
    EXPECT_EQ(layers.Name(8), "");
    EXPECT_EQ(layers.Name(40), "");
}

TEST(LayerTable, RefusesLayersOutsideTheRangeAndTakenNames) {
    LayerTable layers;
    EXPECT_THROW(layers.SetName(32, "X"), std::out_of_range);
    EXPECT_THROW(layers.SetName(-1, "X"), std::out_of_range);
    EXPECT_THROW(layers.SetName(9, "Ignore Raycast"), std::invalid_argument);
    // The refused call must not have changed the layer it was aimed at.
    EXPECT_EQ(layers.Name(9), "");
}

TEST(LayerTable, TheAssetNamesLayersAndSetsWhichPair) {
    // Aggro and SafeZone list Player and Player lists both, so the entries agree. Item and Default
    // have no entry, so Player's list alone decides for them: it keeps Item and drops Default.
    // Naming layer 0 "Default" again is accepted because the name is the built-in one.
    const LayerTable layers = LayerTable::FromJson(nlohmann::json::parse(R"({
      "type": "Layers",
      "layers": {"0": "Default", "8": "Item", "9": "Player", "10": "Monster", "11": "Aggro", "12": "SafeZone"},
      "collisions": {"Aggro": ["Player"], "SafeZone": ["Player"], "Player": ["Aggro", "SafeZone", "Player", "Item"]}
    })"));
    EXPECT_EQ(layers.NameToLayer("Item"), 8);
    EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);  // built in
    EXPECT_TRUE(layers.LayersCollide(11, 9));
    EXPECT_FALSE(layers.LayersCollide(11, 10));  // an aggro area does not pair with monsters,
    EXPECT_FALSE(layers.LayersCollide(11, 11));  // other aggro areas,
    EXPECT_FALSE(layers.LayersCollide(11, 0));   // nor anything else
    EXPECT_FALSE(layers.LayersCollide(0, 9));    // the players' list is theirs alone
    EXPECT_TRUE(layers.LayersCollide(10, 10));   // layers no entry names pair with each other
    EXPECT_TRUE(layers.LayersCollide(10, 8));
    // With no sections at all, every pair stays set.
    EXPECT_TRUE(LayerTable::FromJson(nlohmann::json::object()).LayersCollide(5, 6));
}

TEST(LayerTable, MalformedAssetsAreRefusedSayingWhy) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each problem is the part of the message that must appear. 4294967298 is 2^32 + 2, which
    // would turn into layer 2 if cut to 32 bits, so it has to be refused as a number. In the last
    // case Item lists Player while Player's empty list denies the pair.
    const Case cases[] = {
        {R"([])", "not an object"},
        {R"({"type": "Scene"})", "\"type\" is not \"Layers\""},
        {R"({"layer": {}})", "unknown key \"layer\""},
        {R"({"layers": {"eight": "Item"}})", "\"layers\": layer \"eight\" is not a number"},
        {R"({"layers": {"32": "Item"}})", "\"layers\": layer 32 is outside 0..31"},
        {R"({"layers": {"4294967298": "Item"}})", "\"layers\": layer \"4294967298\" is not a number"},
        {R"({"layers": {"8": ""}})", "\"layers\": layer 8 has no name"},
        {R"({"layers": {"2": "Water"}})", "\"layers\": layer 2 is \"Ignore Raycast\""},
        {R"({"layers": {"8": "Item", "9": "Item"}})", "\"layers\": layer name \"Item\" already names layer 8"},
        {R"({"collisions": {"Lava": []}})", "\"collisions\": no layer is named \"Lava\""},
        {R"({"layers": {"8": "Item"}, "collisions": {"Item": ["Lava"]}})",
         "\"collisions\": \"Item\": no layer is named \"Lava\""},
        {R"({"layers": {"8": "Item"}, "collisions": {"Item": "Default"}})",
         "\"collisions\": \"Item\" is not a list of layer names"},
        {R"({"layers": {"8": "Item", "9": "Player"}, "collisions": {"Item": ["Player"], "Player": []}})",
         "\"collisions\": \"Item\" and \"Player\" disagree whether they pair"},
    };
    for (const Case& c : cases) {
        try {
            LayerTable::FromJson(nlohmann::json::parse(c.json));
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

class ProjectLayers : public ::testing::Test {
protected:
    // The project table outlives a test, so it is put back here even when an assertion has failed;
    // otherwise later tests would start with these layers.
    void TearDown() override { LayerTable::ResetProject(); }
    testing::TempFolder folder;
};

TEST_F(ProjectLayers, EveryNewWorldStartsFromTheProjectsTableAndItsMatrix) {
    const auto file =
        folder.Write("Settings/Layers.json", R"({"layers": {"9": "Player", "10": "Monster", "11": "Aggro"},
      "collisions": {"Aggro": ["Player"]}})");
    // Has to come before the scene is created, because a world takes its copy of the table when it
    // starts.
    LayerTable::LoadProject(file);
    testing::SteppedScene s;
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    EXPECT_EQ(physics.Layers().NameToLayer("Aggro"), 11);
    GameObject& aggro = s.scene.CreateObject("Aggro");
    aggro.SetLayer(11);
    auto& area = aggro.AddComponent<CircleCollider2D>();
    area.radius = 5.0f;
    area.isTrigger = true;
    // Neither the area nor the actors are given a position, and the actors are set up alike except
    // for name and layer, so the layer decides which of them pairs with the area.
    for (auto [name, layer] : {std::pair{"Player", 9}, {"Monster", 10}}) {
        GameObject& actor = s.scene.CreateObject(name);
        actor.SetLayer(layer);
        actor.AddComponent<Body2D>();
        actor.AddComponent<BoxCollider2D>();
    }
    s.Step();
    EXPECT_EQ(physics.TriggerPairCount(), 1u);  // the player alone

    // A world's own changes stay its own.
    physics.Layers().SetName(12, "Wall");
    // This world is created after "Wall" was added to the first one and must not know it. It also
    // has to start with the project's pairings, in which Aggro leaves out Monster.
    testing::SteppedScene other;
    EXPECT_EQ(PhysicsWorld::Of(other.scene).Layers().NameToLayer("Wall"), -1);
    EXPECT_FALSE(PhysicsWorld::Of(other.scene).Layers().LayersCollide(11, 10));
}

TEST_F(ProjectLayers, AMissingFileKeepsTheBuiltInNamesAndABadOneIsNamed) {
    // The file has not been written yet, so this takes the missing-file path, which is not an
    // error.
    LayerTable::LoadProject(folder.Path() / "Settings" / "Layers.json");
    EXPECT_EQ(LayerTable::Project().NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerTable::Project().Name(8), "");
    // The trailing comma is not valid JSON, so parsing fails before any layer is read, and the
    // error must still carry the file's name.
    const auto file = folder.Write("Settings/Layers.json", R"({"layers": {"8": "Item",}})");
    try {
        LayerTable::LoadProject(file);
        ADD_FAILURE() << "a broken file was taken";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), file.generic_string());
    }
    EXPECT_EQ(LayerTable::Project().Name(8), "");  // as it was
}

TEST(ProjectLayersAsset, TheShippedTableLoads) {
    // Uses Load, which returns a table of its own, so the project table is untouched and the
    // fixture is not needed. Moving "Item" away from layer 8 in the asset makes this fail.
    const LayerTable layers = LayerTable::Load(testing::SourceTree::Path("assets/Settings/Layers.json"));
    EXPECT_EQ(layers.NameToLayer("Item"), 8);
}

}  // namespace
}  // namespace engine::physics
