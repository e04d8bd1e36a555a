/*
 * Tests scene loading against real files in a temporary folder, with a component registry and
 * resources of its own. The fixture registers two section handlers that write to a journal, which
 * lets a test check both their order and what the scene held when they ran. The tests cover a full
 * load, failures at different stages, and a background load whose parse runs only when the test
 * says so. Stepping the scene matters throughout, since destruction and the end of a background
 * load happen inside a frame.
 */
#include "engine/core/SceneLoader.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"

namespace engine {
namespace {

// The default of 0 differs from the 2 in the prefab and the 5 in the scene file, so the value
// shows where it came from.
class Spawner : public Component {
public:
    static void DeclareFields(FieldTable& f) { f.Field("count", &Spawner::count); }
    int count = 0;
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.Register<Spawner>("Spawner");
        // Lets the "template" entries in scene files resolve through `res`, using the test's
        // registry so that Spawner is known.
        res.RegisterType("Template", [this](const nlohmann::json& j, Resources& r) -> std::unique_ptr<Asset> {
            return Template::FromJson(j, &r, registry);
        });
        folder.Write("Resources/Prefabs/Camp.json",
                     R"({"type": "Template", "components": [{"type": "Spawner", "count": 2}]})");
        // Registered before "obstacles", although kWorld lists them the other way round, so the
        // journal can tell registration order from file order.
        loader.RegisterSection("walkableAreas", [this](Scene&, const nlohmann::json& v, const std::string&) {
            journal.push_back("walkable " + std::to_string(v.size()));
        });
        loader.RegisterSection("obstacles", [this](Scene& sc, const nlohmann::json& v, const std::string&) {
            if (!v.is_array()) throw std::invalid_argument("obstacles must be an array");
            journal.push_back("obstacles, objects: " + std::to_string(sc.Objects().size()));
        });
    }

    // The order of these members matters: `res` needs `folder`, and `loader` keeps references to
    // `res` and `registry`, so they must be built earlier and destroyed later.
    ComponentRegistry registry;
    testing::TempFolder folder;
    Resources res{folder.Path() / "Resources"};
    SceneLoader loader{res, folder.Path() / "Scenes", registry};
    testing::SteppedScene s;
    std::vector<std::string> journal;
};

// "startPositions" has no handler and must give a warning. Camp East overrides the prefab's count
// of 2 with 5.
const char* kWorld = R"({
  "type": "Scene",
  "obstacles": [[0, 0, 1, 1]],
  "walkableAreas": [[0, 0], [10, 0], [10, 10]],
  "startPositions": [[1, 1]],
  "objects": [
    {"name": "Town", "tag": "Environment"},
    {"template": "Prefabs/Camp", "name": "Camp East", "position": [40, 5],
     "components": [{"type": "Spawner", "count": 5}]}
  ]
})";

TEST_F(SceneLoaderTest, LoadBuildsObjectsThenRunsSectionsInRegistrationOrder) {
    folder.Write("Scenes/World.json", kWorld);
    auto& manager = s.scene.CreateObject("NetworkManager");
    manager.SetPersistent(true);
    s.scene.CreateObject("Leftover");
    LogCapture log;
    loader.Load(s.scene, "World");
    EXPECT_EQ(s.scene.Name(), "World");
    // The 3 is the number of area points. The 4 objects are NetworkManager, Leftover, Town and
    // Camp East: Leftover is still there, as its destruction waits for the end of the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"walkable 3", "obstacles, objects: 4"}));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "no handler for section \"startPositions\""));
    s.Step();
    EXPECT_EQ(s.scene.Find("Leftover"), nullptr);
    EXPECT_EQ(s.scene.Find("NetworkManager"), &manager);
    GameObject* camp = s.scene.Find("Camp East");
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->GetComponent<Spawner>()->count, 5);
    EXPECT_EQ(camp->TemplatePath(), "Prefabs/Camp");
    EXPECT_EQ(camp->GetTransform().Position(), Vector3(40, 5, 0));
    EXPECT_EQ(s.scene.FindWithTag("Environment")->Name(), "Town");
}

TEST_F(SceneLoaderTest, BadScenesAreErrorsNamingTheFileAndLeaveTheSceneAlone) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The first case fails when the templates are checked, the second while objects are made, the
    // third in a section handler, and the last two in Parse, before the scene is touched.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}, {"components": [{"type": "Ghost"}]}]})", "object 1: "},
        {R"({"objects": [{"template": "Prefabs/Nowhere"}]})", "no template \"Prefabs/Nowhere\""},
        {R"({"obstacles": 5})", "section \"obstacles\": obstacles must be an array"},
        {R"({"objects": )", "broken JSON"},
        {R"({"type": "Template"})", "\"type\" must be \"Scene\""},
    };
    // Grows with each case, so objects from earlier rounds must also survive the later failures.
    size_t kept = 0;
    for (const Case& c : cases) {
        folder.Write("Scenes/Bad.json", c.json);
        s.scene.CreateObject("Kept");
        ++kept;
        try {
            loader.Load(s.scene, "Bad");
            ADD_FAILURE() << c.json << " loaded";
        } catch (const AssetError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Scenes/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
        // Runs the queued destructions: half-made objects go here, and a wrongly queued "Kept"
        // would go as well.
        s.Step();
        // Nothing destroyed, nothing half made.
        ASSERT_EQ(s.scene.Objects().size(), kept) << c.json;
        for (const GameObject* object : s.scene.Objects()) EXPECT_EQ(object->Name(), "Kept") << c.json;
    }
    EXPECT_THROW(loader.Load(s.scene, "Missing"), AssetError);
    EXPECT_THROW(loader.Load(s.scene, "../Resources/Prefabs/Camp"), AssetError);
}

TEST_F(SceneLoaderTest, BackgroundLoadFinishesOnTheMainThreadInALaterFrame) {
    // The background part runs when the test says: frames before it see nothing.
    std::vector<std::function<void()>> background;
    // Keeps the task for later and returns a future that is already ready, so the frame system
    // never waits on it when it is dropped.
    loader.SetExecutor([&](std::function<void()> task) {
        background.push_back(std::move(task));
        std::promise<void> none;
        none.set_value();
        return none.get_future();
    });
    auto runBackground = [&] {
        for (auto& task : background) task();
        background.clear();
    };
    folder.Write("Scenes/World.json", kWorld);
    auto op = loader.LoadAsync(s.scene, "World");
    // The parse has not run, so the Input system polls, finds nothing and stays registered.
    s.Step();
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    runBackground();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_EQ(s.scene.Find("Town"), nullptr);  // nothing is made off the main thread
    s.Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(s.scene.Find("Town"), nullptr);
    // Zero shows that the loading system took itself out after its work.
    EXPECT_EQ(s.scene.Systems().Count(FramePhase::Input), 0u);

    LogCapture log;
    // The missing file makes Parse throw inside the task; the error travels through the future and
    // comes out in the Input phase of the next step, not in runBackground.
    auto failed = loader.LoadAsync(s.scene, "Missing");
    runBackground();
    s.Step();
    ASSERT_TRUE(failed->IsDone());
    EXPECT_TRUE(failed->Failed());
    EXPECT_NE(failed->Error().find("Missing.json"), std::string::npos);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "scene load failed"));
}

}  // namespace
}  // namespace engine
