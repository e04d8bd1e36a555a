#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"
#include "game/actors/ActorWorld.h"
#include "game/client/MoveButtonScript.h"
#include "game/client/UIPartyHUD.h"
#include "game/client/UIRespawn.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestPlayer.h"

namespace {

class CommandPlayer : public TestPlayer {
public:
    std::vector<std::string> sent;
    void CmdRespawn() override { sent.push_back("CmdRespawn"); }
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
        me = &Player<CommandPlayer>("Me");
        ActorWorld::Of(ui.scene).localPlayer = me;
    }
    template <class T = TestPlayer>
    T& Player(const std::string& name) {
        engine::GameObject& object = ui.scene.CreateObject(name);
        object.AddComponent<engine::net::NetworkIdentity>();
        T& player = object.AddComponent<T>();
        return player;
    }
    engine::GameObject& At(const char* path) { return *engine::ui::ElementPath::Find(ui.root, path); }
};

TEST_F(ClientHud, TheRespawnWindowShowsOnlyAtHealthZeroAndItsButtonAsksToRespawn) {
    auto& window = engine::ui::UiBuilder::Element(ui.root, "Respawn").AddComponent<UIRespawn>();
    window.Build();
    ui.driver.Step();
    EXPECT_FALSE(At("Respawn/Panel").ActiveSelf());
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
    me->party.members = std::vector<std::string>{"Me", "Seen", "Away"};
    auto& hud = engine::ui::UiBuilder::Element(ui.root, "Party", {0, 200}, {200, 200}).AddComponent<UIPartyHUD>();
    hud.Build(4);
    ui.driver.Step();
    EXPECT_FALSE(At("Party/Member4").ActiveSelf());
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
    EXPECT_EQ(me->JoyStickMoveDirection, engine::Vector2(0, 0));
    ui.driver.Step([&](engine::input::InputState& in) { in.MoveMouse(centre + engine::Vector2{30, 40}); });
    EXPECT_NEAR(me->JoyStickMoveDirection.x, 0.6f, 1e-4f);
    EXPECT_NEAR(me->JoyStickMoveDirection.y, 0.8f, 1e-4f);
    ui.driver.Step([&](engine::input::InputState& in) { in.ReleaseMouse(0); });
    EXPECT_EQ(me->JoyStickMoveDirection, engine::Vector2(0, 0));
}

}  // namespace
