/*
 * Builds the templates that the client loads by name from the real asset folder and checks that
 * each has its expected component. A helper follows the sprite paths of most of them to the sheet
 * descriptions on disk, so a renamed frame or a missing sheet fails here. All objects share one
 * scene, which is stepped at the end to see an effect remove itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/SteppedScene.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientSubAnimation.h"
#include "game/client/DestroyAfter.h"
#include "game/client/services/PartyMemberPositionLine.h"
#include "game/client/services/SkillCastArea.h"
#include "game/client/services/SpeechBubbleController.h"

namespace {

// Every sprite reference of a template names a frame its generated sheet describes.
void ExpectSpritesExist(const engine::GameObject& object, const std::filesystem::path& root) {
    for (auto* renderer : object.GetComponentsInChildren<engine::render::SpriteRenderer>(true)) {
        const std::string& path = renderer->spritePath;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // template.
        ASSERT_FALSE(path.empty()) << object.Name();
        // A path is "sheet#frame": "a/b#c" reads a/b.json under the root and looks for frame c.
        // Without '#' the whole path is the sheet, and only its description has to exist.
        std::string sheet = path.substr(0, path.find('#'));
        std::ifstream in(root / (sheet + ".json"));
        ASSERT_TRUE(in) << path;
        nlohmann::json desc = nlohmann::json::parse(in);
        std::set<std::string> frames;
        for (const auto& f : desc["frames"]) frames.insert(f["name"].get<std::string>());
        std::string frame = path.find('#') == std::string::npos ? "" : path.substr(path.find('#') + 1);
        if (!frame.empty()) {
            EXPECT_TRUE(frames.contains(frame)) << path;
        }
    }
}

TEST(ClientTemplates, TheTemplatesThePresentationLoadsByNameBuildWithTheirComponentsAndSprites) {
    engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
    RegisterClientComponents(engine::ComponentRegistry::Global());
    const std::filesystem::path root = engine::testing::SourceTree::Path("assets");
    engine::Resources resources(root / "Resources");
    engine::testing::SteppedScene world;
    const auto make = [&](const char* name) -> engine::GameObject& {
        const engine::Template* found = resources.LoadPath<engine::Template>(name);
        // ASSERT macros need a void function and this returns a reference, so a missing template
        // throws and names itself in the message.
        if (!found) throw std::runtime_error(std::string("no template ") + name);
        return world.scene.Instantiate(*found);
    };
    for (const char* effect :
         {"CharacterLevelUpEffect", "NPCAppearEffect", "MonsterDeadEffect", "MonsterAppearEffect"}) {
        engine::GameObject& made = make(effect);
        // The component is what ends the effect, so one without it would stay in the scene.
        EXPECT_NE(made.GetComponent<DestroyAfter>(), nullptr) << effect;
        ExpectSpritesExist(made, root);
    }
    for (const char* area : {"CenterRectSkillArea", "LeftRectSkillArea"}) {
        engine::GameObject& made = make(area);
        // Looked up by the base type; the template may hold any class derived from it.
        EXPECT_NE(made.GetComponent<SkillCastArea>(), nullptr) << area;
        ExpectSpritesExist(made, root);
    }
    engine::GameObject& line = make("PartyMemberPositionLine");
    EXPECT_NE(line.GetComponent<PartyMemberPositionLine>(), nullptr);
    ExpectSpritesExist(line, root);
    engine::GameObject& bubble = make("SpeechBubbleController");
    EXPECT_NE(bubble.GetComponent<SpeechBubbleController>(), nullptr);
    ExpectSpritesExist(bubble, root);
    // Only loading and building are checked here, relying on the throw in make.
    EXPECT_NO_THROW(make("NPCCategoryOverlay"));
    // The shadow draws its body's frames: no sprite of its own.
    engine::GameObject& shadow = make("CharacterShadow");
    // The lookup goes by the base type, and the cast then proves that the client's class was
    // built.
    auto* layer = dynamic_cast<ClientSubAnimation*>(shadow.GetComponent<SubAnimation>());
    ASSERT_NE(layer, nullptr);
    // Child(0) is read next, so a shadow without children has to stop the test here.
    ASSERT_GT(shadow.ChildCount(), 0);
    // The template's renderer reference has to resolve to the child of this very instance.
    EXPECT_EQ(layer->renderer.Get(), shadow.Child(0).GetComponent<engine::render::SpriteRenderer>());
    // The effects remove themselves.
    world.StepSeconds(2.0);
    // Of the four effects only this one is checked for being gone after two seconds.
    EXPECT_EQ(world.scene.Find("MonsterDeadEffect"), nullptr);
}

}  // namespace
