/*
 * Tests templates from JSON text to live objects and back. The fixture gives each test its own
 * registry, template files and scene, and registers four small component classes covering plain,
 * required, custom, reference and list fields. Tests load a template, instantiate it and compare
 * the objects with the JSON; others expect an error at load or at instantiation, or capture a live
 * tree and build it again.
 */
#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include "engine/core/AssetError.h"
#include "engine/core/Resources.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TemplateFiles.h"

namespace engine {
namespace {

class Body : public Component {
public:
    static void DeclareFields(FieldTable& f) {
        f.Field("speed", &Body::speed);
        f.Field("label", &Body::label);
        f.Field("offset", &Body::offset);
    }
    float speed = 1.0f;
    std::string label = "none";
    Vector3 offset;
    // Stays at -1 until OnCreate copies speed into it, so a test can tell both whether create ran
    // and whether the fields were set before it.
    float speedAtCreate = -1.0f;

protected:
    void OnCreate() override { speedAtCreate = speed; }
};

class Fighter : public Body {
public:
    static void DeclareFields(FieldTable& f) {
        // Declares the inherited fields as well, so a "Fighter" entry may set "speed"; without
        // this call that key would be unknown.
        Body::DeclareFields(f);
        f.Required("level", &Fighter::level);
        f.Field("weapon", &Fighter::weapon);
        f.Field("hand", &Fighter::hand);
    }
    int level = 0;
    // The JSON path names an object, and the handle ends up on that object's Body.
    Handle<Body> weapon;
    Handle<GameObject> hand;
};

class Patrol : public Component {
public:
    static void DeclareFields(FieldTable& f) {
        f.Field("posts", &Patrol::posts);
        f.Field("guards", &Patrol::guards);
    }
    std::vector<Handle<GameObject>> posts;
    std::vector<Handle<Body>> guards;
};

// Its field has a text form that differs from the member: "mode" in the JSON, a bool in the class.
class Sync : public Component {
public:
    static void DeclareFields(FieldTable& f) {
        // The writer produces texts the reader understands, which a captured copy depends on. Any
        // text but "reliable" reads as false.
        f.Custom<Sync>(
            "mode", [](Sync& s, const nlohmann::json& j) { s.reliable = j.get<std::string>() == "reliable"; },
            [](const Sync& s) { return nlohmann::json(s.reliable ? "reliable" : "unreliable"); });
    }
    bool reliable = false;
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.Register<Body>("Body");
        registry.Register<Fighter>("Fighter");
        registry.Register<Sync>("Sync");
        registry.Register<Patrol>("Patrol");
        // The goblin lists Sync ahead of Fighter to satisfy this rule; one of the bad templates
        // reverses them.
        registry.RequireOrder("Sync", "Fighter");
    }
    const Template& Load(const std::string& path, const std::string& json) {
        const Template* t = files.Load(path, nlohmann::json::parse(json));
        // Throws because a gtest ASSERT cannot be used in a function that returns a value.
        if (!t) throw std::runtime_error("not loaded");
        return *t;
    }
    std::string LoadError(const std::string& path, const std::string& json) {
        return files.LoadError(path, nlohmann::json::parse(json));
    }

    // Must be declared before `files`, which is constructed from it; members are initialised in
    // declaration order.
    ComponentRegistry registry;
    testing::TemplateFiles files{registry};
    testing::SteppedScene s;
};

// Has no "name", so the object takes the file's. The references are paths from the root, and
// Fighter names Hand and Sword before the children are listed, so they can be bound only once the
// tree is built.
const char* kGoblin = R"({
  "type": "Template",
  "tag": "Monster", "layer": 8,
  "position": [1, 2],
  "components": [
    {"type": "Sync", "mode": "reliable"},
    {"type": "Fighter", "speed": 2.5, "level": 7, "weapon": "Hand/Sword", "hand": "Hand"}
  ],
  "children": [
    {"name": "Hand", "position": [0.5, 0, 0], "children": [
      {"name": "Sword", "components": [{"type": "Body", "label": "검", "offset": [1, 0, 0]}]}
    ]}
  ]
})";

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithFieldsBeforeCreate) {
    const Template& t = Load("Goblin", kGoblin);
    // The half turn about y flips Hand's local (0.5, 0, 0) to (-0.5, 0, 0), which puts it at 10 -
    // 0.5 = 9.5 below.
    GameObject& g = s.scene.Instantiate(t, Vector3{10, 0, 0}, Vector3{0, 180, 0});
    EXPECT_EQ(g.Name(), "Goblin");  // the file stem, no suffix
    EXPECT_EQ(g.Tag(), "Monster");
    EXPECT_EQ(g.Layer(), 8);
    EXPECT_EQ(g.TemplatePath(), "Prefabs/Goblin");
    EXPECT_EQ(g.GetTransform().Position(), Vector3(10, 0, 0));
    auto* f = g.GetComponent<Fighter>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->level, 7);
    EXPECT_TRUE(g.GetComponent<Sync>()->reliable);
    EXPECT_FLOAT_EQ(f->speedAtCreate, 2.5f);  // create ran inside Instantiate, after the fields
    GameObject& hand = g.Child(0);
    GameObject& sword = hand.Child(0);
    EXPECT_EQ(f->hand.Get(), &hand);
    EXPECT_EQ(f->weapon.Get(), sword.GetComponent<Body>());
    EXPECT_EQ(sword.GetComponent<Body>()->label, "검");
    EXPECT_EQ(sword.GetComponent<Body>()->offset, Vector3(1, 0, 0));
    // The facing mirrors the child's placement.
    EXPECT_EQ(hand.GetTransform().Position(), Vector3(9.5f, 0, 0));
    // A second instance is independent.
    GameObject& g2 = s.scene.Instantiate(t);
    // The handle leads to the second goblin's own Hand, not the first one's. With no placement
    // given, the position is the template's [1, 2], with z left at 0.
    EXPECT_EQ(g2.GetComponent<Fighter>()->hand.Get(), &g2.Child(0));
    EXPECT_EQ(g2.GetTransform().Position(), Vector3(1, 2, 0));
}

TEST_F(TemplateTest, InstantiateUnderAParentAtALocalPosition) {
    const Template& t = Load("Goblin", kGoblin);
    GameObject& panel = s.scene.CreateObject("Panel");
    panel.GetTransform().SetLocalPosition({100, 0, 0});
    // No position is passed, so the template's (1, 2, 0) is kept relative to the panel: 100 + 1 =
    // 101.
    GameObject& a = s.scene.Instantiate(t, &panel);
    EXPECT_EQ(a.Parent(), &panel);
    EXPECT_EQ(a.GetTransform().Position(), Vector3(101, 2, 0));
    // The final false makes the position local to the panel, and it replaces the template's own:
    // 100 + 5 = 105, with y back at 0.
    GameObject& b = s.scene.Instantiate(t, Vector3{5, 0, 0}, Vector3{}, &panel, false);
    EXPECT_EQ(b.GetTransform().Position(), Vector3(105, 0, 0));
    EXPECT_EQ(panel.ChildCount(), 2);
}

TEST_F(TemplateTest, AnInactiveTemplateCreatesAtFirstActivation) {
    const Template& t = Load("Hidden", R"({"active": false, "components": [{"type": "Body", "speed": 3}]})");
    GameObject& o = s.scene.Instantiate(t);
    // Fields are already set at this point, but create has not run, so the marker still holds -1.
    EXPECT_FLOAT_EQ(o.GetComponent<Body>()->speedAtCreate, -1.0f);
    o.SetActive(true);
    EXPECT_FLOAT_EQ(o.GetComponent<Body>()->speedAtCreate, 3.0f);
}

// The override entry gives just the level, although Fighter's other values come from the goblin
// file; speed must therefore still be 2.5 afterwards.
TEST_F(TemplateTest, NestedTemplatesTakeOverrides) {
    Load("Goblin", kGoblin);
    const Template& boss = Load("Boss", R"({
      "components": [{"type": "Body"}],
      "children": [{"template": "Prefabs/Goblin", "name": "Minion", "position": [3, 0],
                    "components": [{"type": "Fighter", "level": 30}]}]
    })");
    GameObject& b = s.scene.Instantiate(boss);
    GameObject& minion = b.Child(0);
    EXPECT_EQ(minion.Name(), "Minion");
    EXPECT_EQ(minion.TemplatePath(), "Prefabs/Goblin");
    EXPECT_EQ(minion.GetComponent<Fighter>()->level, 30);
    EXPECT_FLOAT_EQ(minion.GetComponent<Fighter>()->speed, 2.5f);
    // "Hand" was resolved inside the goblin's tree. The boss has no child of that name, so
    // resolving from its root would have failed.
    EXPECT_EQ(minion.GetComponent<Fighter>()->hand.Get(), &minion.Child(0));
    EXPECT_EQ(minion.GetTransform().LocalPosition(), Vector3(3, 0, 0));
}

TEST_F(TemplateTest, BadTemplatesAreErrorsNamingTheFile) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each row pairs a template holding one mistake with a piece of the message it must cause. The
    // misspelt keys are deliberate.
    const Case cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"components": [{"type": "Body", "sped": 1}]})", "unknown field \"sped\""},
        {R"({"components": [{"type": "Fighter"}]})", "missing field \"level\""},
        {R"({"components": [{"type": "Body", "speed": "fast"}]})", "field \"speed\""},
        {R"({"components": [{"type": "Fighter", "level": 1}, {"type": "Sync"}]})",
         "component 'Sync' must come before 'Fighter'"},
        {R"({"layer": 40})", "\"layer\" must be 0..31"},
        {R"({"layer": 4294967297})", "\"layer\" must be 0..31"},  // would wrap to 1 in 32 bits
        {R"({"layer": 18446744073709551615})", "\"layer\" must be 0..31"},
        {R"({"positon": [1, 2]})", "unknown key \"positon\""},
        {R"({"children": [{"name": "Arm", "components": [{"type": "Body", "offset": [1]}]}]})", "object 'Arm'"},
        {R"({"components": [{"type": "Patrol", "posts": "A"}]})", "field \"posts\" must be a list of paths"},
        {R"({"components": [{"type": "Patrol", "posts": ["A", 2]}]})", "field \"posts\" must be a list of paths"},
    };
    for (const Case& c : cases) {
        std::string what = LoadError("Bad", c.json);
        // The path comes from the loading side, while the problem text comes from Template's
        // checks; both must survive in one message.
        EXPECT_NE(what.find("Prefabs/Bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
}

// The file loads, because nested templates are not looked up until instantiation. By then the root
// object has been made, so a count of zero shows that the partial tree was discarded.
TEST_F(TemplateTest, AMissingNestedTemplateFailsWithoutLeavingObjects) {
    const Template& t = Load("Broken", R"({"children": [{"template": "Prefabs/Nowhere"}]})");
    EXPECT_THROW(s.scene.Instantiate(t), AssetError);
    EXPECT_EQ(s.scene.ObjectCount(), 0u);
}

TEST_F(TemplateTest, CloneCopiesFieldsAndRemapsReferencesInsideTheTree) {
    registry.Register<Fighter>("Fighter");
    const Template& t = Load("Goblin", kGoblin);
    GameObject& g = s.scene.Instantiate(t);
    // Changed on the live objects, not in the JSON, so the copy can show 12 and "changed" only if
    // Capture reads the components themselves.
    g.GetComponent<Fighter>()->level = 12;
    g.Child(0).Child(0).GetComponent<Body>()->label = "changed";
    auto copy = Template::Capture(g, registry);
    GameObject& c = s.scene.Instantiate(*copy);
    EXPECT_EQ(c.Name(), "Goblin");
    EXPECT_EQ(c.GetComponent<Fighter>()->level, 12);
    EXPECT_TRUE(c.GetComponent<Sync>()->reliable);
    // Captured as the path "#0", with the sword as "#0/#0", and so bound to the copy's children
    // instead of the original's.
    EXPECT_EQ(c.GetComponent<Fighter>()->hand.Get(), &c.Child(0));
    EXPECT_EQ(c.GetComponent<Fighter>()->weapon.Get(), c.Child(0).Child(0).GetComponent<Body>());
    EXPECT_EQ(c.Child(0).Child(0).GetComponent<Body>()->label, "changed");
}

// The list holds a null and a repeated path, and both must keep their places. East is named first
// but is the second child, so binding by child order would be noticed.
TEST_F(TemplateTest, AListOfReferencesBindsInOrderPerInstanceAndSurvivesAClone) {
    const Template& t = Load("Camp", R"({
      "components": [{"type": "Patrol", "posts": ["Posts/East", null, "Posts/West", "Posts/East"],
                      "guards": ["Posts/West"]}],
      "children": [{"name": "Posts", "children": [
        {"name": "West", "components": [{"type": "Body"}]}, {"name": "East"}]}]
    })");
    // Run on two instances and a clone; handles shared between them would fail, since the expected
    // objects are taken from the camp passed in. An ASSERT here leaves just the lambda, not the
    // test.
    auto check = [](GameObject& camp) {
        GameObject& west = camp.Child(0).Child(0);
        GameObject& east = camp.Child(0).Child(1);
        const Patrol& patrol = *camp.GetComponent<Patrol>();
        ASSERT_EQ(patrol.posts.size(), 4u);
        EXPECT_EQ(patrol.posts[0].Get(), &east);
        EXPECT_EQ(patrol.posts[1].Get(), nullptr);
        EXPECT_EQ(patrol.posts[2].Get(), &west);
        EXPECT_EQ(patrol.posts[3].Get(), &east);
        ASSERT_EQ(patrol.guards.size(), 1u);
        EXPECT_EQ(patrol.guards[0].Get(), west.GetComponent<Body>());
    };
    GameObject& first = s.scene.Instantiate(t);
    GameObject& second = s.scene.Instantiate(t);
    check(first);
    check(second);
    // In the capture the posts become "#0/#1", null, "#0/#0" and "#0/#1", so the clone binds by
    // index instead of by name.
    auto copy = Template::Capture(second, registry);
    check(s.scene.Instantiate(*copy));
    // An unknown path fails the instance, naming it.
    const Template& lost = Load("Lost", R"({"components": [{"type": "Patrol", "posts": ["Nowhere"]}]})");
    // Caught by hand because the message matters here, not just the exception type; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        s.scene.Instantiate(lost);
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("no object \"Nowhere\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
