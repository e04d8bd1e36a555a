#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/road/GameComponents.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TempFolder.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

namespace {

namespace fs = std::filesystem;

fs::path Assets() { return engine::testing::SourceTree::Path("assets"); }

size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// One line per image an item or skill names that is no loadable sprite, naming the asset's file.
std::vector<std::string> MissingImages(engine::render::SpriteLibrary& sprites) {
    std::vector<std::string> missing;
    auto check = [&](const ContentAsset& asset, const std::string& image) {
        if (image.empty() || !sprites.Sheet(image))
            missing.push_back(asset.ResourcePath() + ".json: image '" + image + "' is no sprite");
    };
    for (const ScriptableItem* item : ContentLoader::LoadFolder<ScriptableItem>(ScriptableItem::folder))
        check(*item, item->image);
    for (const ScriptableSkill* skill : ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder))
        check(*skill, skill->image);
    return missing;
}

class SampleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        GameComponents::RegisterAll();
        ContentLoader::SetRoot(Assets() / "Resources");
    }
    void TearDown() override { ContentLoader::SetRoot(Assets() / "Resources"); }
};

TEST_F(SampleWorld, ItsItemsAndSkillsLoadWithNamesThatFitTheStoredColumns) {
    ASSERT_NE(ScriptableItem::dict(), nullptr);
    ASSERT_NE(ScriptableSkill::dict(), nullptr);
    const auto items = ContentLoader::LoadFolder<ScriptableItem>(ScriptableItem::folder);
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder).empty());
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
    const auto* cleaner = ContentLoader::LoadPath<VOK_Tmpl_DatabaseCleaner>("Settings/DatabaseCleaner");
    ASSERT_NE(cleaner, nullptr);
    EXPECT_FALSE(cleaner->isActive);
}

// The sample content and art in a folder of the test's own.
struct ContentCopy {
    ContentCopy() {
        fs::copy(Assets() / "Resources", folder.Path() / "Resources", fs::copy_options::recursive);
        fs::copy(Assets() / "Sprites", folder.Path() / "Sprites", fs::copy_options::recursive);
    }
    engine::testing::TempFolder folder;
};

TEST_F(SampleWorld, EveryShippedTemplateLoadsWithTheProgramsComponents) {
    engine::Resources resources(Assets() / "Resources");
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Assets() / "Resources")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_NE(resources.LoadPath<engine::Template>(name), nullptr);
        ++templates;
    }
    EXPECT_GT(templates, 0);
}

TEST_F(SampleWorld, ABrokenReferenceIsAnErrorNamingItsFile) {
    {
        // An image that names nothing.
        ContentCopy copy;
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
        // A skill whose predecessor is no skill.
        ContentCopy copy;
        copy.folder.Write(
            "Resources/Skills/Attacks/이어베기.json",
            R"({"type": "TargetDamageSkill", "predecessor": "Skills/Attacks/없는기술", "image": "Sprites/Skills/베기"})");
        ContentLoader::SetRoot(copy.folder.Path() / "Resources");
        try {
            ContentLoader::LoadFolder<ScriptableSkill>(ScriptableSkill::folder);
            ADD_FAILURE() << "the broken skill loaded";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("이어베기"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
