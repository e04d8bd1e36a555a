/*
 * Drives the local player's control step with injected mouse, key and joystick input and checks
 * what comes out: the commands it records, the popups it shows and the path or velocity of its
 * agent. A small network world holds the server's player, hero, and its copy on client A, me;
 * monsters are spawned on the server and awaited on the client before a test uses them. Each input
 * goes through Step, which opens a frame, applies the input and runs the control once. Tests often
 * write health, mana, state or target straight into the client's copy to set up a case without the
 * server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/client/services/UIUtils.h"
#include "game/content/Skill.h"
#include "game/features/services/UILoot.h"
#include "game/features/services/UINpcDialogue.h"
#include "game/features/services/UIOption.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingSystemMessage.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestPlayer.h"

namespace {

using engine::Vector2;
namespace fs = std::filesystem;

Skill SkillNamed(const std::string& name, int32_t level) {
    // The definition is dereferenced unchecked, so the name must belong to a skill that is already
    // loaded.
    Skill skill(*Entity::FindSkillByName(name));
    skill.level = level;
    return skill;
}

// Client A's local player on a scene with an interface, a main camera and
// injected input; its control step is run by hand, one frame at a time.
class ClientControl : public ActorContentTest {
protected:
    // The process id in the path keeps test runs in parallel processes apart. The comma expression
    // for graphics creates the directory first and then yields the window.
    ClientControl()
        : root(fs::temp_directory_path() / ("haneul_control_" + std::to_string(getpid()))),
          window(engine::testing::OffscreenWindow()),
          graphics((fs::create_directories(root), window), root.string()) {}
    ~ClientControl() override { fs::remove_all(root); }

    // The scenes go before the interface and the graphics they refer to.
    void TearDown() override {
        w.reset();
        ActorContentTest::TearDown();
    }

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        engine::render::RenderWorld::Attach(w->sceneA, graphics, false);
        // The interface and the control step read the same injected input object.
        engine::ui::UiSystem::Install(w->sceneA, input);
        engine::GameObject& cameraObject = w->sceneA.CreateObject("Main Camera");
        // The tag marks this as the main camera. Click uses the same camera to turn world points
        // into screen points, so both directions agree.
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({5, 5, -10});
        camera = &cameraObject.AddComponent<engine::render::Camera>();
        messages = &w->sceneA.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
        hero = &w->Join(w->a, "Hero");
        hero->skills.Add(SkillNamed("Jab", 1));
        // Joining takes network frames. The wait ends when the copy exists and has received the
        // skill, since the tests read me->skills[0] straight away.
        ASSERT_TRUE(w->Until([&] {
            me = w->Copy<TestPlayer>(w->a, hero->NetId());
            return me && me->skills.Count() == 1;
        }));
        // MoveOption is static and outlives a test. One test sets it to 2, so it is put back for
        // each.
        UIOption::MoveOption = 0;
    }

    // One frame of input: what the test does, then the local player's control step.
    template <class Act>
    void Step(Act act) {
        // The frame number keeps rising across helpers, so each step counts as a new frame of 0.1.
        input.BeginFrame(++frame, 0.1f);
        act();
        // The qualified name bypasses virtual dispatch, so the control step of Player itself runs
        // even if TestPlayer overrides it.
        me->Player::UpdateClient();
    }
    void Click(Vector2 world, int button = 0) {
        engine::Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        Step([&] {
            input.MoveMouse({screen.x, screen.y});
            input.PressMouse(button);
        });
        // The release gets a frame of its own without a control step, so the next Click starts as
        // a fresh press.
        input.BeginFrame(++frame, 0.1f);
        input.ReleaseMouse(button);
    }
    void Key(engine::input::Key key) {
        Step([&] { input.PressKey(key); });
        input.BeginFrame(++frame, 0.1f);
        input.ReleaseKey(key);
    }
    // A monster standing still where asked, with its copy on client A.
    TestMonster& Wolf(const std::string& name, Vector2 at) {
        TestMonster& wolf = w->SpawnMonster(name, at);
        // Without the chance to wander, the monster stays where the distances in the tests expect
        // it.
        wolf.moveProbability = 0.0f;
        wolf.agent->Warp(at);
        // Waits until the copy stands within 0.01 of the spot, because clicks and range checks use
        // the client's position. A failure throws, since the fatal gtest assertions cannot be used
        // in a function that returns a value.
        if (!w->Until([&] {
                auto* copy = w->Copy<TestMonster>(w->a, wolf.NetId());
                return copy && Vector2::Distance(Position(*copy), at) < 0.01f;
            }))
            throw std::runtime_error("no copy of " + name);
        return wolf;
    }
    Vector2 Position(const Entity& entity) const {
        engine::Vector3 p = entity.GetTransform().Position();
        return {p.x, p.y};
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& popup : messages->popups) texts.push_back(popup.message);
        return texts;
    }

    // Held by pointer so that TearDown can destroy the scenes before the window and graphics
    // below, which live until the fixture goes.
    std::unique_ptr<NetWorld> w;
    // root, window and graphics must stay in this order: members are initialised in declaration
    // order, and graphics needs the other two.
    fs::path root;
    engine::render::Window window;
    engine::render::Graphics graphics;
    engine::input::InputState input;
    int64_t frame = 0;
    engine::render::Camera* camera = nullptr;
    RecordingSystemMessage* messages = nullptr;
    // The server's player. Both this and me belong to w and dangle once it is reset.
    TestPlayer* hero = nullptr;
    // The copy on client A, whose control step is under test.
    TestPlayer* me = nullptr;
};

TEST_F(ClientControl, TheFirstClickSelectsTheSecondAttacksAndClickingOneselfSelectsAgain) {
    TestMonster& wolf = Wolf("Wolf", Position(*hero) + Vector2{1.5f, 0.0f});
    // Written to the client's copy alone, so that its own checks let the skill through.
    me->_health = me->_mana = 100;
    Click(Position(wolf));
    EXPECT_EQ(me->controlCalls, (std::vector<std::string>{"CmdSetTarget " + std::to_string(wolf.NetId())}));
    // The second click attacks only if the target has come back from the server, so the test waits
    // for it. The next line confirms that the server's player holds the same monster.
    ASSERT_TRUE(w->Until([&] { return me->target() && me->target()->NetId() == wolf.NetId(); }));
    EXPECT_EQ(hero->target(), &wolf);

    Click(Position(wolf));
    EXPECT_EQ(me->controlCalls.back(), "CmdUseSkill 0");
    // With click-through off, a click on the player's own figure hits it and selects it.
    me->localPlayerClickThrough = false;
    Click(Position(*me));
    EXPECT_EQ(me->controlCalls.back(), "CmdSetTarget " + std::to_string(hero->NetId()));
}

TEST_F(ClientControl, AGroundClickWhileCastingWaitsForTheCastsEndAndOptionTwoIgnoresTaps) {
    const Vector2 ground = Position(*me) + Vector2{0.0f, 2.0f};
    // The state is forced on the copy; no cast is running on the server.
    me->_state = "CASTING";
    Click(ground);
    EXPECT_TRUE(me->pendingDestinationValid);
    EXPECT_FALSE(me->agent->hasPath());
    me->_state = "IDLE";
    // Called by hand in place of the message that OnRpcSkillCastFinished sends. It must use up the
    // stored destination and start the walk.
    me->OnSkillCastFinished(me->skills[0]);
    EXPECT_FALSE(me->pendingDestinationValid);
    EXPECT_NEAR(Vector2::Distance(me->agent->destination(), ground), 0.0f, 0.2f);

    // The old path is dropped first, so that the check after the next click speaks for that click
    // alone.
    me->agent->ResetPath();
    UIOption::MoveOption = 2;
    Click(ground);
    EXPECT_FALSE(me->agent->hasPath());
    // Option 2 ignores the tap but still obeys the joystick, which sets a velocity.
    me->JoyStickMoveDirection = {1.0f, 0.0f};
    Step([] {});
    EXPECT_GT(me->agent->velocity().x, 0.0f);
}

TEST_F(ClientControl, TheRefusalTableShowsTheFirstFailingChecksMessageOnly) {
    struct Case {
        const char* what;
        int32_t health, mana, dpsStr, dpsWis;
        bool coolingDown, showPopup;
        std::vector<std::string> shown;
    };
    // The rows follow the order of the checks: death, cooldown, health cost, mana, target. The
    // dead row is also cooling down and has no mana, yet one message is expected. By the formula
    // in FinishCastSkill, a value of 50 costs all of 100 health and is refused, while 10 costs 20
    // and passes. The last row would be refused as dead but asks for no popup.
    const std::vector<Case> cases = {
        {"dead", 0, 0, 0, 0, true, true, {"기절한 상태에서는 스킬을 사용할 수 없습니다."}},
        {"cooling down", 100, 100, 0, 0, true, true, {"스킬을 준비 중입니다."}},
        {"health cost", 100, 100, 50, 0, false, true, {"체력이 부족합니다."}},
        {"health cost met, mana short", 100, 0, 10, 0, false, true, {}},
        {"mana cost", 100, 100, 0, 50, false, true, {"마나가 부족합니다."}},
        {"mana short", 100, 0, 0, 0, false, true, {"마나가 부족합니다."}},
        {"no target", 100, 100, 0, 0, false, true, {"타겟이 존재하지 않습니다."}},
        {"held slot", 0, 0, 0, 0, false, false, {}},
    };
    for (const Case& c : cases) {
        // Popups pile up in the recorder, so each row starts with an empty list.
        messages->popups.clear();
        me->_health = c.health;
        me->_mana = c.mana;
        Skill skill = me->skills[0];
        skill.DPS_Str = c.dpsStr;
        skill.DPS_Wis = c.dpsWis;
        // 1e9 lies far ahead of the network clock, and 0 marks a cooldown long over.
        skill.cooldownEnd = c.coolingDown ? 1e9 : 0.0;
        me->skills.Set(0, skill);
        me->TryUseSkill(0, false, c.showPopup);
        EXPECT_EQ(Messages(), c.shown) << c.what;
        // controlCalls is never cleared in the loop, so one command sent by an earlier row would
        // fail the later ones as well.
        EXPECT_EQ(me->controlCalls, std::vector<std::string>{}) << c.what;
    }

    // While casting a held slot neither queues nor shows; a press queues.
    me->_state = "CASTING";
    me->TryUseSkill(0, false, false);
    // -1 means that no skill is queued.
    EXPECT_EQ(me->pendingSkill, -1);
    me->TryUseSkill(0, false, true);
    EXPECT_EQ(me->pendingSkill, 0);
    me->TryUseSkill(5, true, true);  // no such skill
    // The last row of the table left the list empty, so this covers the three calls made while
    // casting.
    EXPECT_TRUE(messages->popups.empty());
}

TEST_F(ClientControl, ASkillOutOfRangeWalksAndIsSentAtEightyPercentOfTheRange) {
    TestMonster& wolf = Wolf("Wolf", Position(*hero) + Vector2{0.0f, 5.0f});
    // The target is set on the copy directly, which records no command and keeps controlCalls
    // empty for the checks below.
    me->SetTarget(w->Copy<TestMonster>(w->a, wolf.NetId()));
    me->_mana = me->_health = 100;
    me->TryUseSkill(0, false, true);
    // The index of the skill is kept for later, and nothing is sent while the monster is 5 units
    // away.
    ASSERT_EQ(me->useSkillWhenCloser, 0);
    EXPECT_TRUE(me->controlCalls.empty());
    // The walk stops at 80% of the cast range; the frame step then also counts the cast-range bonus.
    EXPECT_FLOAT_EQ(me->agent->stoppingDistance(), me->skills[0].castRange() * me->attackToMoveRangeRatio);
    const float range = me->skills[0].castRange() * me->addCastRange() * me->attackToMoveRangeRatio;

    Step([] {});
    EXPECT_TRUE(me->controlCalls.empty());
    EXPECT_FLOAT_EQ(me->agent->stoppingDistance(), range);
    // Puts the player range + 0.5 below the monster, measured between centres. That is close
    // enough for the next step to send the skill and clear the stored index.
    me->agent->Warp(Position(wolf) - Vector2{0.0f, range + 0.5f});
    Step([] {});
    EXPECT_EQ(me->controlCalls, (std::vector<std::string>{"CmdUseSkill 0"}));
    EXPECT_EQ(me->useSkillWhenCloser, -1);
}

TEST_F(ClientControl, TheNearestTargetKeyPicksTheNearestLivingMonsterFirstListedOnATie) {
    Key(me->targetNearestKey);
    EXPECT_TRUE(me->controlCalls.empty());  // no monster at all
    // Taken from the server's player, since Wolf spawns on the server.
    const Vector2 here = Position(*hero);
    Wolf("Far", here + Vector2{0.0f, 3.0f});
    // This one and Second are both about 1.41 away and Far is 3 away, so the tie goes to the one
    // spawned first.
    TestMonster& first = Wolf("First", here + Vector2{1.0f, 1.0f});
    Wolf("Second", here + Vector2{-1.0f, 1.0f});
    Key(me->targetNearestKey);
    EXPECT_EQ(me->controlCalls, (std::vector<std::string>{"CmdSetTarget " + std::to_string(first.NetId())}));
}

TEST_F(ClientControl, TheCancelKeyClearsThePathAndAsksTheServer) {
    // A path must exist beforehand, or the check that the key clears it would pass for nothing.
    me->agent->SetDestination(Position(*me) + Vector2{0.0f, 2.0f});
    Key(me->cancelActionKey);
    EXPECT_FALSE(me->agent->hasPath());
    EXPECT_EQ(me->controlCalls, (std::vector<std::string>{"CmdCancelAction"}));
}

TEST_F(ClientControl, AFocusedTextFieldHoldsTheJoystickAndTheKeysButNotTheFrozenFlagTheJoystick) {
    engine::ui::UiSystem& ui = *engine::ui::UiSystem::Of(w->sceneA);
    engine::ui::InputField& field =
        engine::ui::UiBuilder::CreateInputField(ui.CreateCanvas("UI"), "Chat", {0, 0}, {400, 50}, "");
    // The joystick is already pushed when the field takes the focus, so the zero velocity shows
    // that both joystick and key are held back.
    me->JoyStickMoveDirection = {1.0f, 0.0f};
    field.ActivateInputField();
    ASSERT_TRUE(UIUtils::AnyInputActive(w->sceneA));
    Step([&] { input.PressKey(SDLK_RIGHT); });
    EXPECT_EQ(me->agent->velocity().x, 0.0f);

    field.DeactivateInputField();
    // The field is deselected as well as deactivated, and the next line makes sure no input counts
    // as active before the joystick is tried again.
    ui.Events().SetSelected(nullptr);
    EXPECT_FALSE(UIUtils::AnyInputActive(w->sceneA));
    // The joystick direction is still set from above. The frozen flag alone must not stop it.
    me->_frozen = 1;
    Step([] {});
    EXPECT_GT(me->agent->velocity().x, 0.0f);
}

TEST_F(ClientControl, TheSecondClickOnANpcTalksWithinReachAndWalksToItOtherwise) {
    // Counts the calls to Show in place of opening the dialogue.
    struct Dialogue : UINpcDialogue {
        int shown = 0;
        void Show() override { ++shown; }
    };
    Dialogue& dialogue = w->sceneA.CreateObject("Dialogue").AddComponent<Dialogue>();
    engine::GameObject& object = w->sceneA.CreateObject("Elder");
    // The Npc is built in client A's scene alone, 1.5 to the right of the player, and gets an
    // identity and a collider like a spawned one.
    object.GetTransform().SetPosition({Position(*me).x + 1.5f, Position(*me).y, 0.0f});
    object.AddComponent<engine::net::NetworkIdentity>();
    object.AddComponent<engine::physics::BoxCollider2D>();
    Npc& elder = object.AddComponent<Npc>();
    // Setting the target by hand makes the next click the second one.
    me->currentTarget = &elder;
    w->Frame();
    Click(Position(elder));
    EXPECT_EQ(dialogue.shown, 1);
    EXPECT_TRUE(me->controlCalls.empty());

    // At 6 units the Npc is out of reach: the dialogue count stays at 1, and the agent walks with
    // interactionRange as its stopping distance, so it ends up close enough to talk.
    object.GetTransform().SetPosition({Position(*me).x + 6.0f, Position(*me).y, 0.0f});
    w->Frame();
    Click(Position(elder));
    EXPECT_EQ(dialogue.shown, 1);
    EXPECT_FLOAT_EQ(me->agent->stoppingDistance(), me->interactionRange);
}

TEST_F(ClientControl, TheSecondClickOnADeadMonsterOpensItsLootWithinReachAndWalksToItOtherwise) {
    struct Loot : UILoot {
        int shown = 0;
        void Show() override { ++shown; }
    };
    Loot& loot = w->sceneA.CreateObject("Loot").AddComponent<Loot>();
    TestMonster& wolf = Wolf("Wolf", Position(*hero) + Vector2{1.5f, 0.0f});
    TestMonster* corpse = w->Copy<TestMonster>(w->a, wolf.NetId());
    ASSERT_NE(corpse, nullptr);
    // Only the client's copy is made a corpse; the server's monster stays alive. The gold gives it
    // something to loot, and LootEverybody opens it to this player.
    corpse->_health = 0;
    corpse->_gold = 30;
    corpse->LootEverybody = true;
    me->currentTarget = corpse;
    w->Frame();
    Click(Position(*corpse));
    EXPECT_EQ(loot.shown, 1);
    EXPECT_TRUE(me->controlCalls.empty());

    // Nothing left on it: the click walks to it instead.
    corpse->_gold = 0;
    // The corpse is still 1.5 away, so what changed is the gold and not the distance. The loot
    // count stays at 1 and the click becomes a walk.
    Click(Position(*corpse));
    EXPECT_EQ(loot.shown, 1);
    EXPECT_FLOAT_EQ(me->agent->stoppingDistance(), me->interactionRange);
}

TEST_F(ClientControl, AFollowRequestWalksNowOrAfterTheRunningCast) {
    me->_state = "CASTING";
    // The handler is called directly. During a cast the point is stored and no path is started.
    me->OnTargetFollowRequest({4.0f, 4.0f});
    EXPECT_TRUE(me->pendingDestinationValid);
    EXPECT_FALSE(me->agent->hasPath());
    me->_state = "IDLE";
    // The same request in the idle state sets the path at once, with 0.2 allowed between the asked
    // point and the agent's destination.
    me->OnTargetFollowRequest({4.0f, 4.0f});
    EXPECT_NEAR(Vector2::Distance(me->agent->destination(), {4.0f, 4.0f}), 0.0f, 0.2f);
}

}  // namespace
