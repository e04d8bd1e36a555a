/*
 * Checks the shipped sample world and its content by loading them through the program's own
 * loaders. The fixture points the shared resource and content roots at the shipped assets; tests
 * of broken content point them at an edited copy instead. A loaded world's manager is still
 * inactive, and tests that need the lobby's places activate it first. Missing images, sprites and
 * templates are collected as lines of text, so one failure lists them together instead of stopping
 * at the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/road/GameComponents.h"
#include "app/road/WorldScene.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TempFolder.h"
#include "game/actors/Monster.h"
#include "game/actors/Npc.h"
#include "game/actors/areas/SafeZone.h"
#include "game/actors/movement/NavMesh2D.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/NetworkStartPositionForClass.h"
#include "game/login/ServerSpawner.h"
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

namespace {

namespace fs = std::filesystem;

fs::path Assets() { return engine::testing::SourceTree::Path("assets"); }

// Counts characters in UTF-8 text by skipping continuation bytes, those whose top two bits are 10.
// The name "빈병" takes 6 bytes, of which 4 are continuation bytes, so the result is 2. The text is
// taken to be valid UTF-8.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// One line per image an item or skill names that is no loadable sprite, naming the asset's file.
std::vector<std::string> MissingImages(engine::render::SpriteLibrary& sprites) {
    std::vector<std::string> missing;
    // Takes the common ContentAsset base, so one check serves items and skills alike.
    auto check = [&](const ContentAsset& asset, const std::string& image) {
        // An empty image counts as missing here, while AddMissingSprites passes over an empty
        // sprite path.
        if (image.empty() || !sprites.Sheet(image))
            missing.push_back(asset.ResourcePath() + ".json: image '" + image + "' is no sprite");
    };
    for (const ScriptableItem* item : ContentLoader::LoadFolder<ScriptableItem>(ScriptableItem::folder))
        check(*item, item->image);
    for (const ScriptableSkill* skill : ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder))
        check(*skill, skill->image);
    return missing;
}

// Every template the world's manager and spawner name.
// One line per sprite a renderer at or below the object names that is no loadable sheet.
void AddMissingSprites(const engine::GameObject& root, const std::string& where, engine::render::SpriteLibrary& sprites,
                       std::vector<std::string>& missing) {
    // A sprite path may go on after a '#', and the part before it names the sheet. For
    // "Sprites/a#3" the '#' is at 9, so "Sprites/a" is looked up; without a '#', find gives npos
    // and substr keeps the whole path. The reported line shows the path uncut.
    for (auto* r : root.GetComponentsInChildren<engine::render::SpriteRenderer>(true))
        if (!r->spritePath.empty() && !sprites.Sheet(r->spritePath.substr(0, r->spritePath.find('#'))))
            missing.push_back(where + ": sprite '" + r->spritePath + "'");
}

// Lists the player templates, then the spawn templates, then the entries of the spawners. A path
// named in several places appears several times; a caller that wants it once has to remove the
// duplicates.
std::vector<std::string> WorldTemplates(engine::Scene& world, NetworkManagerMMO& manager) {
    // A copy, so that appending to it leaves the manager's own list alone.
    std::vector<std::string> paths = manager.playerTemplates;
    paths.insert(paths.end(), manager.spawnTemplates.begin(), manager.spawnTemplates.end());
    for (const ServerSpawner* spawner : world.FindObjectsOfType<ServerSpawner>(true))
        for (const ServerSpawner::Entry& entry : spawner->spawns) paths.push_back(entry.templatePath);
    return paths;
}

// Gives each test an empty scene on a clock that is moved by hand. The resource and content roots
// are shared by the whole process, so they are set before a test and set back after it.
class SampleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The component types have to be known before a scene or template that names them is
        // loaded.
        GameComponents::RegisterAll();
        engine::Resources::ResetShared(Assets() / "Resources");
        ContentLoader::SetRoot(Assets() / "Resources");
    }
    // A test may have moved the roots to its own edited copy; without this, later tests would read
    // that copy.
    void TearDown() override {
        engine::Resources::ResetShared(Assets() / "Resources");
        ContentLoader::SetRoot(Assets() / "Resources");
    }
    // Declared before the scene, because members are built in this order and the scene's
    // constructor is given the clock.
    engine::ManualClock time;
    engine::Scene world{time, "World"};
};

TEST_F(SampleWorld, ItsSceneHoldsTheManagerTheLobbyAndAPlaceForEveryClass) {
    NetworkManagerMMO& manager = WorldScene::Load(world, "World", Assets() / "Scenes");
    EXPECT_FALSE(manager.GetGameObject().ActiveSelf());  // configured by the program before it is made
    std::vector<std::string> classes;
    for (const engine::Template* playerClass : manager.GetPlayerClasses()) classes.push_back(playerClass->Name());
    // The order is checked too: a character's class is chosen by its index in a list, and the
    // end-to-end test counts on 0 for Swordsman and 1 for Archer.
    EXPECT_EQ(classes, (std::vector<std::string>{"Swordsman", "Archer"}));
    ASSERT_NE(manager.DatabaseCleaner, nullptr);
    EXPECT_FALSE(manager.DatabaseCleaner->isActive);

    // The lobby's places are bound when the manager is made.
    manager.GetGameObject().SetActive(true);
    EXPECT_EQ(manager.selectionLocations.size(), 4u);
    EXPECT_NE(manager.selectionCameraLocation.Get(), nullptr);

    std::vector<std::string> classPlaces;
    int plain = 0;
    for (NetworkStartPosition* place : world.FindObjectsOfType<NetworkStartPosition>()) {
        // The class places derive from the plain ones, so the search returns both kinds and the
        // cast tells them apart.
        if (auto* forClass = dynamic_cast<NetworkStartPositionForClass*>(place)) {
            ASSERT_NE(forClass->playerPrefab, nullptr);
            classPlaces.push_back(forClass->playerPrefab->Name());
        } else {
            ++plain;
        }
    }
    EXPECT_EQ(plain, 1);
    // Comparing whole lists demands exactly one place for each class, in the order of the classes;
    // a second place for Archer would fail.
    EXPECT_EQ(classPlaces, classes);
}

TEST_F(SampleWorld, EveryPlaceAndSpawnLiesOnTheMeshAndTheTownIsASafeZoneTheMonstersAreOutsideOf) {
    NetworkManagerMMO& manager = WorldScene::Load(world, "World", Assets() / "Scenes");
    // Binds the selection locations, which are dereferenced below.
    manager.GetGameObject().SetActive(true);
    // Tells whether a point lies in a zone by comparing its distance from the zone's centre with
    // half the box's size on each axis, edges included. A box 10 wide centred on x = 0 covers -5
    // to 5. Just the position and size are used, and a zone without a trigger box does not count.
    auto safeAt = [&](engine::Vector2 p) {
        for (SafeZone* zone : world.FindObjectsOfType<SafeZone>()) {
            auto* box = zone->GetGameObject().GetComponent<engine::physics::BoxCollider2D>();
            const engine::Vector2 c = zone->GetTransform().Position().XY();
            if (box && box->isTrigger && std::abs(p.x - c.x) <= box->size.x / 2 &&
                std::abs(p.y - c.y) <= box->size.y / 2)
                return true;
        }
        return false;
    };
    struct Place {
        std::string name;
        engine::Vector2 at;
        // What the test expects of the place, not what it measured; safeAt supplies the measured
        // side.
        bool safe;
    };
    std::vector<Place> places;
    for (NetworkStartPosition* start : world.FindObjectsOfType<NetworkStartPosition>())
        places.push_back({start->GetGameObject().Name(), start->GetTransform().Position().XY(), true});
    for (const auto& location : manager.selectionLocations)
        places.push_back({location.Get()->Name(), location.Get()->GetTransform().Position().XY(), true});
    int monsters = 0, npcs = 0;
    for (const ServerSpawner* spawner : world.FindObjectsOfType<ServerSpawner>()) {
        for (const ServerSpawner::Entry& entry : spawner->spawns) {
            // The entry holds just a path and a position, so its template has to be made once to
            // learn whether it is a monster or an Npc.
            const engine::Template* t = engine::Resources::Shared().LoadPath<engine::Template>(entry.templatePath);
            ASSERT_NE(t, nullptr) << entry.templatePath;
            engine::GameObject& holder = world.CreateObject("Holder");
            // Under an inactive parent the instances do not become active in the world while they
            // are inspected.
            holder.SetActive(false);
            engine::GameObject& made = world.Instantiate(*t, &holder);
            const bool monster = made.GetComponent<Monster>() != nullptr;
            monsters += monster;
            npcs += made.GetComponent<Npc>() != nullptr;
            // The position comes from the spawner's entry, not from the instance. Whatever is no
            // monster, the Npc included, is expected inside the town.
            places.push_back({entry.templatePath, entry.position, !monster});
        }
    }
    EXPECT_GE(monsters, 3);
    EXPECT_EQ(npcs, 1);
    // Three start positions (one plain, two for classes), four selection locations, and at least
    // three monsters with one Npc. This keeps the loop below from passing on an almost empty list.
    ASSERT_GE(places.size(), 3u + 4u + 4u);
    for (const Place& place : places) {
        NavMeshHit2D hit;
        // The last argument is the search distance: a place may lie no more than 0.05 from the
        // mesh.
        EXPECT_TRUE(NavMesh2D::SamplePosition(world, place.at, hit, 0.05f)) << place.name;
        EXPECT_EQ(safeAt(place.at), place.safe) << place.name;
    }
}

TEST_F(SampleWorld, EveryTemplateAndSpriteTheWorldRefersToExists) {
    NetworkManagerMMO& manager = WorldScene::Load(world, "World", Assets() / "Scenes");
    engine::render::Window window(engine::testing::OffscreenWindow(64, 64));
    engine::render::Graphics graphics(window, Assets().string());
    std::vector<std::string> missing;
    // Starts from root objects alone, since AddMissingSprites goes down into the children;
    // starting from a child as well would report its sprites twice.
    for (engine::GameObject* object : world.Objects())
        if (!object->GetTransform().Parent()) AddMissingSprites(*object, "World.json", graphics.Sprites(), missing);
    engine::GameObject& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    const std::vector<std::string> named = WorldTemplates(world, manager);
    // The set drops paths that both the manager and a spawner name, so a missing template is
    // reported once.
    for (const std::string& path : std::set<std::string>(named.begin(), named.end())) {
        const engine::Template* t = engine::Resources::Shared().LoadPath<engine::Template>(path);
        if (!t) {
            // Noted rather than asserted, so that the remaining templates are still examined.
            missing.push_back("World.json: template '" + path + "'");
            continue;
        }
        AddMissingSprites(world.Instantiate(*t, &holder), path + ".json", graphics.Sprites(), missing);
    }
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the missing names.
    EXPECT_EQ(missing, std::vector<std::string>{});
    // Whatever the spawner makes, clients can copy.
    for (const ServerSpawner* spawner : world.FindObjectsOfType<ServerSpawner>(true))
        for (const ServerSpawner::Entry& entry : spawner->spawns)
            EXPECT_NE(std::find(manager.spawnTemplates.begin(), manager.spawnTemplates.end(), entry.templatePath),
                      manager.spawnTemplates.end())
                << entry.templatePath;
}

TEST_F(SampleWorld, ItsItemsAndSkillsLoadWithNamesThatFitTheStoredColumns) {
    ASSERT_NE(ScriptableItem::dict(), nullptr);
    ASSERT_NE(ScriptableSkill::dict(), nullptr);
    const auto items = ContentLoader::LoadFolder<ScriptableItem>(ScriptableItem::folder);
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder).empty());
    // The limit is compared in characters, not bytes: a Hangul syllable takes three bytes in UTF-8
    // but counts as one.
    for (const ScriptableItem* item : items)
        EXPECT_LE(CodePoints(item->Name()), static_cast<size_t>(ScriptableItem::kMaxStoredNameLength)) << item->Name();
}

TEST_F(SampleWorld, EveryImageItsItemsAndSkillsNameIsASpriteThatLoads) {
    engine::render::Window window(engine::testing::OffscreenWindow(64, 64));
    engine::render::Graphics graphics(window, Assets().string());
    EXPECT_EQ(MissingImages(graphics.Sprites()), std::vector<std::string>{});
}

// Pruning deletes players' data: the shipped settings leave it to a deployment to switch on.
TEST_F(SampleWorld, TheDatabaseCleanersSettingsShipSwitchedOff) {
    // Loads the settings by their own path, without a world; the first test checks the ones the
    // scene's manager refers to.
    const auto* cleaner = ContentLoader::LoadPath<VOK_Tmpl_DatabaseCleaner>("Settings/DatabaseCleaner");
    ASSERT_NE(cleaner, nullptr);
    EXPECT_FALSE(cleaner->isActive);
}

// The sample content, art and world in a folder of the test's own.
struct ContentCopy {
    // Keeps the folder layout of the assets, so the loaders and the graphics can be pointed at the
    // copy in the same way.
    ContentCopy() {
        for (const char* part : {"Resources", "Sprites", "Scenes"})
            fs::copy(Assets() / part, folder.Path() / part, fs::copy_options::recursive);
    }
    // The file with the first `from` in its text replaced by `to`.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(folder.Path() / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        // Fails when the shipped file no longer holds the text a case edits. An ASSERT returns
        // from this function alone, so the calling test goes on with the file unchanged.
        ASSERT_NE(at, std::string::npos) << from;
        folder.Write(file, text.replace(at, from.size(), to));
    }
    engine::testing::TempFolder folder;
};

TEST_F(SampleWorld, EveryShippedTemplateLoadsWithTheProgramsComponentsAndItsSpritesExist) {
    // A separate loader on the shipped folder, independent of the shared one.
    engine::Resources resources(Assets() / "Resources");
    // The program draws from the asset root, as a client does.
    engine::render::Window window(engine::testing::OffscreenWindow(64, 64));
    engine::render::Graphics graphics(window, Assets().string());
    engine::GameObject& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    int templates = 0;
    std::vector<std::string> missing;
    // Looks at the files directly in the folder and does not descend. Templates in subfolders such
    // as Prefabs are covered when the world names them, by the test of its references.
    for (const auto& entry : std::filesystem::directory_iterator(Assets() / "Resources")) {
        if (entry.path().extension() != ".json") continue;
        // A resource is loaded by its path without the extension, which for a file at this level
        // is the stem.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const engine::Template* t = resources.LoadPath<engine::Template>(name);
        ASSERT_NE(t, nullptr);
        AddMissingSprites(world.Instantiate(*t, &holder), name + ".json", graphics.Sprites(), missing);
        ++templates;
    }
    EXPECT_GT(templates, 0);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SampleWorld, ABrokenReferenceIsAnErrorNamingItsFile) {
    {
        // An image that names nothing.
        ContentCopy copy;
        // The other files of the copy stay as shipped, so exactly one line is expected below.
        copy.folder.Write("Resources/Designs/Datas/Items/빈병.json",
                          R"({"type": "ScriptableItem", "maxStack": 5, "image": "Sprites/Items/없는그림"})");
        ContentLoader::SetRoot(copy.folder.Path() / "Resources");
        engine::render::Window window(engine::testing::OffscreenWindow(64, 64));
        engine::render::Graphics graphics(window, copy.folder.Path().string());
        EXPECT_EQ(
            MissingImages(graphics.Sprites()),
            std::vector<std::string>{"Designs/Datas/Items/빈병.json: image 'Sprites/Items/없는그림' is no sprite"});
    }
    {
        // A world, or a template it names, whose reference names nothing.
        const struct {
            // The edit to make and the words the error has to contain. Replace changes the first
            // match, so a `from` carries its surroundings to hit the right list: the closing
            // bracket after "Prefabs/Archer" picks a list where it comes last.
            std::string file, from, to, fragment;
        } cases[] = {
            {"Scenes/World.json", "\"Prefabs/Monsters/멧돼지\", \"Prefabs/Npcs",
             "\"Prefabs/Monsters/곰\", \"Prefabs/Npcs", "spawnTemplates: no template at 'Prefabs/Monsters/곰'"},
            {"Scenes/World.json", "\"Prefabs/Archer\"]", "\"Prefabs/Mage\"]", "no template at 'Prefabs/Mage'"},
            {"Resources/Prefabs/Archer.json", "Skills/Attacks/겨누어쏘기", "Skills/Attacks/없는기술",
             "no skill at 'Skills/Attacks/없는기술'"},
            {"Resources/Prefabs/Npcs/잡화상인.json", "Designs/Datas/Items/빨간물약", "Designs/Datas/Items/파란물약",
             "no item at 'Designs/Datas/Items/파란물약'"},
        };
        for (const auto& c : cases) {
            // A new copy for each case, so that one case's broken reference cannot cause the error
            // of the next.
            ContentCopy copy;
            copy.Replace(c.file, c.from, c.to);
            // Both roots have to move; a loader left on the shipped folder would find the
            // reference intact.
            engine::Resources::ResetShared(copy.folder.Path() / "Resources");
            ContentLoader::SetRoot(copy.folder.Path() / "Resources");
            // A scene of the case's own, because a load that throws midway may leave objects
            // behind.
            engine::Scene scene(time, "Broken");
            try {
                // The error may come from this load or from making a template further down; both
                // end in the same handler.
                NetworkManagerMMO& manager = WorldScene::Load(scene, "World", copy.folder.Path() / "Scenes");
                // A template's references are read when it is made.
                engine::GameObject& holder = scene.CreateObject("Holder");
                holder.SetActive(false);
                for (const std::string& path : WorldTemplates(scene, manager))
                    if (const auto* t = engine::Resources::Shared().LoadPath<engine::Template>(path))
                        scene.Instantiate(*t, &holder);
                // Reached when nothing threw, which means the broken reference went unnoticed.
                ADD_FAILURE() << c.fragment << ": loaded";
            } catch (const std::exception& error) {
                const std::string what = error.what();
                // Just the file name is looked for, such as "Archer.json", so the message may give
                // the folder in any form.
                EXPECT_NE(what.find(fs::path(c.file).filename().string()), std::string::npos) << what;
                EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
            }
        }
    }
    {
        // A skill whose predecessor is no skill.
        ContentCopy copy;
        copy.folder.Write(
            "Resources/Skills/Attacks/이어베기.json",
            R"({"type": "TargetDamageSkill", "predecessor": "Skills/Attacks/없는기술", "image": "Sprites/Skills/베기"})");
        ContentLoader::SetRoot(copy.folder.Path() / "Resources");
        try {
            // The result is dropped because loading the folder is itself expected to throw on the
            // unknown predecessor.
            ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder);
            ADD_FAILURE() << "the broken skill loaded";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("이어베기"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
