/*
 * Loads a small authored world from a temporary folder and checks what the login components make
 * of it. The fixture writes templates and settings, points the process-wide resource roots at
 * them, and builds the scene text on demand, optionally with one piece swapped. One test loads the
 * scene intact and follows its references. The others break a single reference, place or key and
 * check whether that throws or is only logged.
 */
#include "game/login/LoginComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AssetError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"
#include "game/content/ContentLoader.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/NetworkStartPositionForClass.h"
#include "game/login/ServerSpawner.h"
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

namespace {

// A world of its own: two class templates, the cleaner's settings, and a
// scene whose manager and start positions are authored with their references.
class LoginScene : public ::testing::Test {
protected:
    // Two roots are set because scene templates are found through Resources while the cleaner's
    // settings go through ContentLoader. Both are process-wide, which is why TearDown has to put
    // them back.
    void SetUp() override {
        LoginComponents::Register(engine::ComponentRegistry::Global());
        folder.Write("Resources/Prefabs/Warrior.json", R"({"type": "Template"})");
        folder.Write("Resources/Prefabs/Archer.json", R"({"type": "Template"})");
        folder.Write("Resources/Settings/Cleaner.json",
                     R"({"type": "VOK_Tmpl_DatabaseCleaner", "isActive": false, "PruneInactiveAfterDays": 30})");
        // The misspelt key is deliberate: "isActiv" must be refused, not skipped while isActive
        // keeps its default.
        folder.Write("Resources/Settings/Typo.json", R"({"type": "VOK_Tmpl_DatabaseCleaner", "isActiv": false})");
        engine::Resources::ResetShared(folder.Path() / "Resources");
        ContentLoader::SetRoot(folder.Path() / "Resources");
    }
    // Without this, later tests in the same process would keep looking in a temporary folder that
    // goes away with the fixture.
    void TearDown() override {
        engine::Resources::ResetShared();
        ContentLoader::SetRoot(engine::Resources::DefaultRoot());
    }

    // The scene, with the first `from` in its text replaced by `to`.
    void Write(const std::string& from = "", const std::string& to = "") {
        // The seats are children in the order 4, 2, 1, 3 but are listed as 1 to 4, so a manager
        // that took its children in order instead of looking them up by name would fail the seat
        // check.
        std::string scene = R"({"objects": [
          {"name": "Manager", "components": [{"type": "NetworkManagerMMO",
             "playerTemplates": ["Prefabs/Warrior", "Prefabs/Archer"],
             "DatabaseCleaner": "Settings/Cleaner",
             "selectionLocations": ["Seat 1", "Seat 2", "Seat 3", "Seat 4"],
             "selectionCameraLocation": "Lobby View"}],
           "children": [{"name": "Seat 4"}, {"name": "Seat 2"}, {"name": "Seat 1"}, {"name": "Seat 3"},
                        {"name": "Lobby View"}]},
          {"name": "Town Gate", "position": [3, 4], "components": [{"type": "NetworkStartPosition"}]},
          {"name": "Archer Camp", "position": [9, 1],
           "components": [{"type": "NetworkStartPositionForClass", "playerPrefab": "Prefabs/Archer"}]},
          {"name": "Field", "components": [{"type": "ServerSpawner",
             "spawns": [{"template": "Prefabs/Warrior", "position": [5, 6]}]}]}
        ]})";
        // Only the first match changes, so `from` must be long enough to pick out the right place.
        // If it is not in the text, find gives npos and replace throws std::out_of_range.
        if (!from.empty()) scene.replace(scene.find(from), from.size(), to);
        folder.Write("Scenes/World.json", scene);
    }

    // Declared before the scene so that it is destroyed after it: members go in reverse order.
    engine::testing::TempFolder folder;
    engine::testing::SteppedScene s;
};

TEST_F(LoginScene, TheManagerAndStartPositionsComeWithTheirAuthoredReferences) {
    Write();
    engine::SceneLoader(engine::Resources::Shared(), folder.Path() / "Scenes").Load(s.scene, "World");
    s.Step();
    auto* manager = s.scene.FindObjectOfType<NetworkManagerMMO>();
    ASSERT_NE(manager, nullptr);

    // The order matters as well as the content, since a create message names its class by an index
    // into the class list.
    std::vector<std::string> classes;
    for (const engine::Template* playerClass : manager->GetPlayerClasses()) classes.push_back(playerClass->Name());
    EXPECT_EQ(classes, (std::vector<std::string>{"Warrior", "Archer"}));

    std::vector<std::string> seats;
    for (const auto& location : manager->selectionLocations) seats.push_back(location.Get()->Name());
    EXPECT_EQ(seats, (std::vector<std::string>{"Seat 1", "Seat 2", "Seat 3", "Seat 4"}));
    ASSERT_NE(manager->selectionCameraLocation.Get(), nullptr);
    EXPECT_EQ(manager->selectionCameraLocation.Get()->Name(), "Lobby View");

    ASSERT_NE(manager->DatabaseCleaner, nullptr);
    EXPECT_FALSE(manager->DatabaseCleaner->isActive);
    EXPECT_EQ(manager->DatabaseCleaner->PruneInactiveAfterDays, 30);
    // Cleaner.json does not mention this key, so the 1 is the type's own default, showing that
    // absent keys are allowed while unknown ones are not.
    EXPECT_EQ(manager->DatabaseCleaner->PruneBannedAfterDays, 1);

    auto* spawner = s.scene.FindObjectOfType<ServerSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->spawns.size(), 1u);
    EXPECT_EQ(spawner->spawns[0].templatePath, "Prefabs/Warrior");
    EXPECT_EQ(spawner->spawns[0].position, engine::Vector2(5, 6));

    // Both kinds registered themselves; a class finds its own place, any other the first.
    ASSERT_EQ(manager->StartPositions().size(), 2u);
    EXPECT_EQ(manager->GetStartPositionFor("Archer").Name(), "Archer Camp");
    EXPECT_EQ(manager->GetStartPositionFor("Warrior").Name(), "Town Gate");
}

// Each case must stop the load with an AssetError whose text leads an author to the scene file,
// the field and the bad value.
TEST_F(LoginScene, ABrokenReferenceOrPlaceIsAnErrorNamingTheSceneAndThePath) {
    struct Case {
        std::string from, to, fragment;
    };
    // The closing bracket in the first case selects the last entry of playerTemplates; the same
    // path also appears later as a playerPrefab, which the second case selects by its key. The
    // last case leaves a position with one number where two are needed.
    const std::vector<Case> cases = {
        {"\"Prefabs/Archer\"]", "\"Prefabs/Ranger\"]", "playerTemplates: no template at 'Prefabs/Ranger'"},
        {"\"playerPrefab\": \"Prefabs/Archer\"", "\"playerPrefab\": \"Prefabs/Mage\"",
         "playerPrefab: no template at 'Prefabs/Mage'"},
        {"\"Settings/Cleaner\"", "\"Settings/Nothing\"", "DatabaseCleaner: no cleaner settings at 'Settings/Nothing'"},
        {"[5, 6]", "[5]", "spawns: Prefabs/Warrior: position is not [x, y]"},
    };
    for (const Case& c : cases) {
        // The file is rebuilt from the intact text each time, so one case's damage never carries
        // over to the next.
        Write(c.from, c.to);
        try {
            engine::SceneLoader(engine::Resources::Shared(), folder.Path() / "Scenes").Load(s.scene, "World");
            // Reached only when Load returns normally, which means the broken scene was accepted.
            ADD_FAILURE() << c.fragment << ": loaded";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("World.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

// Unlike a bad asset path, an unknown child name does not make Load throw. The mistake shows up
// only in the log, at Exception level, with the missing name in it.
TEST_F(LoginScene, ASelectionLocationThatIsNoChildOfTheManagerIsLoggedByName) {
    Write("\"Seat 3\", \"Seat 4\"]", "\"Seat 3\", \"Balcony\"]");
    // Has to exist before the load, as the message is logged while the scene loads.
    engine::LogCapture log;
    engine::SceneLoader(engine::Resources::Shared(), folder.Path() / "Scenes").Load(s.scene, "World");
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Exception, "the manager has no child 'Balcony'"));
}

TEST_F(LoginScene, TheCleanersSettingsRefuseAKeyItDoesNotKnow) {
    EXPECT_THROW(ContentLoader::LoadPath<VOK_Tmpl_DatabaseCleaner>("Settings/Typo"), engine::AssetError);
}

}  // namespace
