/*
 * Drives the HUD windows in a UI scene without a network: each test builds one widget, steps
 * frames, clicks or drags through the driver, and checks what follows. The fixture puts in a
 * CommandPlayer as the local player, whose overridden commands record themselves in a list in
 * place of being sent. Widgets pick up changed player state on the next step, so a step stands
 * between such a change and its check. Shared preferences are swapped for in-memory ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"
#include "game/actors/ActorWorld.h"
#include "game/client/MoveButtonScript.h"
#include "game/client/UIPartyHUD.h"
#include "game/client/UIPlayerController.h"
#include "game/client/UIRespawn.h"
#include "game/client/UISkillbar.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestPlayer.h"

namespace {

class CommandPlayer : public TestPlayer {
public:
    std::vector<std::string> sent;
    void CmdRespawn() override { sent.push_back("CmdRespawn"); }
    void CmdUseInventoryItem(int32_t index) override { sent.push_back("CmdUseInventoryItem " + std::to_string(index)); }
    void CmdSetTarget(engine::net::NetworkIdentity* ni) override {
        sent.push_back("CmdSetTarget " + ni->GetGameObject().Name());
    }
};

class ClientHud : public ActorContentTest {
public:
    engine::ui::UiTestScene ui;
    CommandPlayer* me = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        // SetShared hands back the store it replaces; TearDown puts that one back, so nothing
        // written here outlives the test.
        previous = engine::Preferences::SetShared(engine::Preferences::InMemory());
        me = &Player<CommandPlayer>("Me");
        ActorWorld::Of(ui.scene).localPlayer = me;
    }
    void TearDown() override {
        engine::Preferences::SetShared(std::move(previous));
        ActorContentTest::TearDown();
    }
    std::unique_ptr<engine::Preferences> previous;
    template <class T = TestPlayer>
    T& Player(const std::string& name) {
        engine::GameObject& object = ui.scene.CreateObject(name);
        // The identity is what CmdSetTarget receives, and the recorder finds the object's name
        // through it.
        object.AddComponent<engine::net::NetworkIdentity>();
        T& player = object.AddComponent<T>();
        return player;
    }
    // The path has to name an existing element, because the result is dereferenced.
    engine::GameObject& At(const char* path) { return *engine::ui::ElementPath::Find(ui.root, path); }
};

TEST_F(ClientHud, TheRespawnWindowShowsOnlyAtHealthZeroAndItsButtonAsksToRespawn) {
    auto& window = engine::ui::UiBuilder::Element(ui.root, "Respawn").AddComponent<UIRespawn>();
    window.Build();
    ui.driver.Step();
    EXPECT_FALSE(At("Respawn/Panel").ActiveSelf());
    // Health is written straight to the field, and the panel follows only when the next step runs.
    me->_health = 0;
    ui.driver.Step();
    ASSERT_TRUE(At("Respawn/Panel").ActiveSelf());
    ui.driver.Click(engine::ui::UiDriver::CenterOf(At("Respawn/Panel/Respawn")));
    EXPECT_EQ(me->sent, (std::vector<std::string>{"CmdRespawn"}));
    me->_health = 5;
    ui.driver.Step();
    EXPECT_FALSE(At("Respawn/Panel").ActiveSelf());
}

TEST_F(ClientHud, APartyMembersButtonTargetsOnlyAMemberThisClientSees) {
    // A client lists the players it is shown from their first frame; these have no network.
    ActorWorld::Of(ui.scene).onlinePlayers = {{"Me", me}, {"Seen", &Player("Seen")}};
    ui.driver.Step();
    me->party.partyId = 2;
    // Three names fill the first three of four rows, so Member4 stays hidden; "Away" is in the
    // party but not among onlinePlayers.
    me->party.members = std::vector<std::string>{"Me", "Seen", "Away"};
    auto& hud = engine::ui::UiBuilder::Element(ui.root, "Party", {0, 200}, {200, 200}).AddComponent<UIPartyHUD>();
    hud.Build(4);
    ui.driver.Step();
    EXPECT_FALSE(At("Party/Member4").ActiveSelf());
    // Member3 is "Away": with no player object to target, the click sends nothing.
    ui.driver.Click(engine::ui::UiDriver::CenterOf(At("Party/Member3")));
    EXPECT_TRUE(me->sent.empty());
    ui.driver.Click(engine::ui::UiDriver::CenterOf(At("Party/Member2")));
    EXPECT_EQ(me->sent, (std::vector<std::string>{"CmdSetTarget Seen"}));
}

TEST_F(ClientHud, TheJoystickWritesTheUnitDragDirectionNothingAtItsCentreAndZeroWhenReleased) {
    engine::GameObject& pad = engine::ui::UiBuilder::Element(ui.root, "Joystick", {-400, -200}, {200, 200});
    engine::ui::Image& background = engine::ui::UiBuilder::CreateImage(pad, "Background", {}, {200, 200});
    engine::ui::Image& knob = engine::ui::UiBuilder::CreateImage(background.GetGameObject(), "Knob", {}, {60, 60});
    auto& stick = background.GetGameObject().AddComponent<MoveButtonScript>();
    stick.bgImg = background.GetGameObject().GetComponent<engine::ui::RectTransform>();
    stick.joystickImg = knob.GetGameObject().GetComponent<engine::ui::RectTransform>();
    ui.driver.Step();
    engine::Vector2 centre = engine::ui::UiDriver::CenterOf(background.GetGameObject());

    ui.driver.Step([&](engine::input::InputState& in) {
        in.MoveMouse(centre);
        in.PressMouse(0);
    });
    // A press on the exact centre gives no direction to normalise, and the expected result is
    // zero.
    EXPECT_EQ(me->JoyStickMoveDirection, engine::Vector2(0, 0));
    // The offset (30, 40) has length 50, so the unit direction is (30/50, 40/50) = (0.6, 0.8); how
    // far the knob is dragged does not enter the result.
    ui.driver.Step([&](engine::input::InputState& in) { in.MoveMouse(centre + engine::Vector2{30, 40}); });
    EXPECT_NEAR(me->JoyStickMoveDirection.x, 0.6f, 1e-4f);
    EXPECT_NEAR(me->JoyStickMoveDirection.y, 0.8f, 1e-4f);
    ui.driver.Step([&](engine::input::InputState& in) { in.ReleaseMouse(0); });
    EXPECT_EQ(me->JoyStickMoveDirection, engine::Vector2(0, 0));
}

TEST_F(ClientHud, ASkillBarButtonInAttachModeStoresTheBarAndOtherwiseAnItemEntryUsesTheItem) {
    me->CharNo = 3;
    Skill strike(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Strike"));
    strike.level = 1;
    me->skills.Add(strike);
    auto& bar = engine::ui::UiBuilder::Element(ui.root, "Skillbar", {0, -300}, {700, 80}).AddComponent<UISkillbar>();
    bar.Build(3);
    // The player has no skill called "Nothing", so attach mode is refused.
    EXPECT_FALSE(bar.SetEnableAttachSlot("Nothing"));
    ASSERT_TRUE(bar.SetEnableAttachSlot("Strike"));
    ui.driver.Step();
    ui.driver.Click(engine::ui::UiDriver::CenterOf(At("Skillbar/Slot2")));
    EXPECT_EQ(me->skillbar[1].reference, "Strike");
    // Slot2 is index 1, and the key joins CharNo 3, the player's name and that index.
    EXPECT_EQ(engine::Preferences::Shared().GetString("3_Me_skillbar_1"), "Strike");
    EXPECT_FALSE(bar.IsAttaching());
    // The click that attaches must not act as a use as well.
    EXPECT_TRUE(me->sent.empty());

    // Outside attach mode an item entry sends its inventory index (-1 for one not in the bag).
    bar.OnClickQuickSlot(*me, 2, 4, false, true);
    // The index 4 passed in arrives unchanged in the command.
    EXPECT_EQ(me->sent, (std::vector<std::string>{"CmdUseInventoryItem 4"}));
}

TEST_F(ClientHud, TheControllerPanelShowsWhileALocalPlayerExists) {
    auto& panel = engine::ui::UiBuilder::Element(ui.root, "Controller").AddComponent<UIPlayerController>();
    panel.Build();
    ui.driver.Step();
    EXPECT_TRUE(At("Controller/Panel").ActiveSelf());
    ui.driver.Click(engine::ui::UiDriver::CenterOf(At("Controller/Panel/AutoTarget")));
    // With the local player gone, the panel has to hide on the next step.
    ActorWorld::Of(ui.scene).localPlayer = nullptr;
    ui.driver.Step();
    EXPECT_FALSE(At("Controller/Panel").ActiveSelf());
}

}  // namespace
