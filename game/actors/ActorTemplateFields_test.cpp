/*
 * Tests the authored actor fields from JSON text to live components and back. Each test wraps one
 * component in a template, instantiates it in a stepped scene and looks at the resulting members
 * or at the error's text. Capturing the live object and instantiating that capture runs the
 * writers and then the readers again, so both directions must agree.
 */
#include "game/actors/ActorTemplateFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestNpc.h"
#include "game/testing/content/TestPlayer.h"

namespace {

class ActorTemplates : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The authored JSON names components by these type strings, so all three must be
        // registered before a test calls Authored.
        engine::net::NetworkIdentity::Register(registry);
        registry.Register<TestPlayer>("TestPlayer");
        registry.Register<TestNpc>("TestNpc");
    }
    // Splices one component's JSON object in after a NetworkIdentity. The argument must be a
    // complete object, since the text around it supplies only the list and its brackets.
    std::unique_ptr<engine::Template> Authored(const std::string& player) {
        return engine::Template::FromJson(
            nlohmann::json::parse(R"({"components": [{"type": "NetworkIdentity"}, )" + player + "]}"), nullptr,
            registry);
    }
    engine::ComponentRegistry registry;
    engine::testing::SteppedScene s;
};

TEST_F(ActorTemplates, AClassAuthorsItsSkillsDefaultItemsAndEquipmentAndACaptureKeepsThem) {
    auto authored = Authored(R"({"type": "TestPlayer",
        "skillTemplates": ["Skills/Records/Strike", "Skills/Buffs/Haste"],
        "defaultItems": [{"item": "Designs/Datas/Items/Etc/RedPotion", "amount": 3}],
        "equipmentInfo": [{"requiredCategory": "Weapon",
                           "defaultItem": {"item": "Designs/Datas/Items/Weapons/Sword", "amount": 1}},
                          {"requiredCategory": "Head"}]})");
    // The expected values are loaded by the same paths the template names. The comparisons below
    // are by pointer, so they hold only if loading a path again yields the same object.
    const auto* strike = ContentLoader::LoadPath<ScriptableSkill>("Skills/Records/Strike");
    const auto* haste = ContentLoader::LoadPath<ScriptableSkill>("Skills/Buffs/Haste");
    const auto* potion = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Etc/RedPotion");
    const auto* sword = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Weapons/Sword");
    TestPlayer& hero = *s.scene.Instantiate(*authored).GetComponent<TestPlayer>();
    // The capture is taken from the instantiated hero and not from the authored template, so it
    // shows what the writers make of live members.
    auto captured = engine::Template::Capture(hero.GetGameObject(), registry);
    TestPlayer& copy = *s.scene.Instantiate(*captured).GetComponent<TestPlayer>();
    // The same checks run on the original and on the copy; a field lost or reordered by the
    // capture fails only in the second round.
    for (TestPlayer* p : {&hero, &copy}) {
        EXPECT_EQ(p->skillTemplates, (std::vector<const ScriptableSkill*>{strike, haste}));
        ASSERT_EQ(p->defaultItems.size(), 1u);
        EXPECT_EQ(p->defaultItems[0].item, potion);
        EXPECT_EQ(p->defaultItems[0].amount, 3);
        ASSERT_EQ(p->equipmentInfo.size(), 2u);
        EXPECT_EQ(p->equipmentInfo[0].requiredCategory, "Weapon");
        EXPECT_EQ(p->equipmentInfo[0].defaultItem.item, sword);
        EXPECT_EQ(p->equipmentInfo[1].requiredCategory, "Head");
        // The second slot names no default item. For the copy this also covers the written null
        // item, which has to read back as a null pointer.
        EXPECT_EQ(p->equipmentInfo[1].defaultItem.item, nullptr);
    }
}

TEST_F(ActorTemplates, ABrokenReferenceOrAnUnknownKeyIsRefusedNamingIt) {
    // One case each for a skill path that names nothing, an item path that names nothing, and a
    // key that no reader asks for.
    const struct {
        const char* player;
        const char* fragment;
    } cases[] = {
        {R"({"type": "TestPlayer", "skillTemplates": ["Skills/Records/Nothing"]})", "Skills/Records/Nothing"},
        {R"({"type": "TestPlayer", "defaultItems": [{"item": "Designs/Datas/Items/Nothing"}]})",
         "Designs/Datas/Items/Nothing"},
        {R"({"type": "TestPlayer", "equipmentInfo": [{"requiredCategory": "Weapon", "sprite": "x"}]})", "sprite"},
    };
    for (const auto& c : cases) {
        try {
            // Building the template and instantiating it both happen inside the try, so the test
            // accepts a refusal from either step.
            s.scene.Instantiate(*Authored(c.player));
            ADD_FAILURE() << c.player << ": loaded";
        } catch (const std::exception& e) {
            // Only the offending path or key has to appear in the message; the exception type and
            // the remaining wording are left open.
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(ActorTemplates, AnNpcAuthorsItsShopsStockAndABrokenItemIsRefusedNamingIt) {
    auto authored = Authored(R"({"type": "TestNpc", "saleItems": ["Designs/Datas/Items/Etc/RedPotion"]})");
    TestNpc& merchant = *s.scene.Instantiate(*authored).GetComponent<TestNpc>();
    EXPECT_EQ(merchant.saleItems, (std::vector<const ScriptableItem*>{
                                      ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Etc/RedPotion")}));
    auto captured = engine::Template::Capture(merchant.GetGameObject(), registry);
    // Compares the copy's stock with the live merchant's, so the path written for the potion must
    // lead back to the same item.
    EXPECT_EQ(s.scene.Instantiate(*captured).GetComponent<TestNpc>()->saleItems, merchant.saleItems);
    try {
        s.scene.Instantiate(*Authored(R"({"type": "TestNpc", "saleItems": ["Designs/Datas/Items/Nothing"]})"));
        ADD_FAILURE() << "a shop of nothing loaded";
    } catch (const std::exception& e) {
        // Stricter than the player cases: the field name, the kind of content and the path must
        // all appear in this form.
        EXPECT_NE(std::string(e.what()).find("saleItems: no item at 'Designs/Datas/Items/Nothing'"), std::string::npos)
            << e.what();
    }
}

}  // namespace
