/*
 * Checks client-side animation, the camera and the macro test panel by stepping small scenes with
 * chosen time steps. The animation tests build an actor with a controller, drive its flags frame
 * by frame and compare the frame shown. The camera tests cover both its movement and the picture
 * rectangle, and the panel test drives real buttons and a key against a player that records what
 * it is asked to send.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/SteppedScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestScene.h"
#include "game/actors/ActorWorld.h"
#include "game/client/CharacterAnimationController.h"
#include "game/client/ClientCameraMMO2D.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientMacroAttack.h"
#include "game/client/MonsterAnimationController.h"
#include "game/content/ScriptableSprites.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestPlayer.h"

namespace {

class ClientAnimation : public ActorContentTest {
public:
    engine::testing::SteppedScene world;
    ScriptableSprites body, death;

    void SetUp() override {
        ActorContentTest::SetUp();
        // The controllers make their shadow from the client's template.
        engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
        RegisterClientComponents(engine::ComponentRegistry::Global());
        // Names the frames Body#0 to Body#11, so a sprite's number equals its index.
        for (int i = 0; i < 12; ++i) body.sprites.push_back("Body#" + std::to_string(i));
        death.sprites = {"Body#Dead"};
    }

    // An actor whose controller is set up with the sprites before the owner's creation.
    template <class Controller, class Actor>
    Controller& With(const std::string& name, int bodyFrames) {
        // Cuts the fixture's shared list to the wanted length. The death sprite is shown at the
        // index just past the body: 11 after Body#0 to Body#10, 12 after a full list.
        body.sprites.resize(bodyFrames);
        engine::GameObject& object = world.scene.CreateObject(name);
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::render::SpriteRenderer>();
        auto& controller = object.AddComponent<Controller>();
        controller.SpriteData = &body;
        controller.DeathSpriteData = &death;
        object.AddComponent<Actor>();
        return controller;
    }

    // One late tick of the owner: flags set, the choice, the frame step.
    static void Frame(engine::testing::SteppedScene& world, FrameAnimationController& c, std::vector<int> flags,
                      bool interrupt = false, double dt = 0.1) {
        world.Step(dt);
        // Flags do not carry over between calls, so each call must list all the flags it wants
        // set. They have to be set before ChangeAnimation, which chooses from them.
        std::fill(c.States.begin(), c.States.end(), false);
        for (int f : flags) c.States[f] = true;
        c.ChangeAnimation(interrupt);
        c.OnUpdate();
    }
};

TEST_F(ClientAnimation, AnAttackPlaysToItsEndUnlessInterruptedAndIdleIsNotRestarted) {
    auto& c = With<CharacterAnimationController, TestEntity>("Hero", 11);
    EXPECT_EQ(c.CurrentAnimation(), 0);
    // Idle covers frames 4 and 5, so a fresh controller stands on 4.
    EXPECT_EQ(c.ShownFrame(), 4);
    Frame(world, c, {0});
    Frame(world, c, {0});
    Frame(world, c, {0});  // 0.3 s at 0.25 s a frame: the second idle frame
    EXPECT_EQ(c.ShownFrame(), 5);
    Frame(world, c, {1});
    EXPECT_EQ(c.CurrentAnimation(), 1);
    EXPECT_EQ(c.ShownFrame(), 8);  // the first frame shows at once
    Frame(world, c, {2});          // moving asked: the attack goes on
    EXPECT_EQ(c.CurrentAnimation(), 1);
    Frame(world, c, {2}, true);  // interrupted
    EXPECT_EQ(c.CurrentAnimation(), 2);
    // Frame 0 is the first of the move animation, so the interruption also restarted the frame
    // count.
    EXPECT_EQ(c.ShownFrame(), 0);

    // Dead re-chooses every frame and stays on the death frame.
    Frame(world, c, {7});
    Frame(world, c, {7});
    EXPECT_EQ(c.CurrentAnimation(), 7);
    EXPECT_EQ(c.ShownFrame(), 11);
    EXPECT_EQ(c.GetGameObject().GetComponent<engine::render::SpriteRenderer>()->spritePath, "Body#Dead");
}

TEST_F(ClientAnimation, AnUnlimitedAttackEndsIntoTheFlagsOfItsLastFrameAndPlayTimesSetFrameTimes) {
    auto& c = With<CharacterAnimationController, TestEntity>("Hero", 11);
    // The result tells whether the time changed, so the same value given again returns false.
    EXPECT_TRUE(c.ChangeAnimationPlayTime(1, 0.3f));
    EXPECT_FALSE(c.ChangeAnimationPlayTime(1, 0.3f));
    // The attack has three frames, 0.3 / 3 = 0.1 s each. The move animation keeps its set-up time
    // of 0.5 s over four frames, which gives 0.125 s.
    EXPECT_FLOAT_EQ(c.FrameTime(1), 0.1f);
    EXPECT_FLOAT_EQ(c.FrameTime(2), 0.125f);
    Frame(world, c, {1});
    // Three more steps of 0.1 s use up the three attack frames, after which the idle flag is
    // followed without an interrupt.
    for (int i = 0; i < 3; ++i) Frame(world, c, {0});
    EXPECT_EQ(c.CurrentAnimation(), 0);
    // 0.125 s frames at 60 frames a second carry the remainder: 8 steps in 1 s.
    Frame(world, c, {2}, true, 1.0 / 60);
    // Changes are counted rather than the final frame, because the move animation loops over four
    // frames. If the remainder were dropped, each frame would take 8 ticks and 60 ticks would give
    // only 7 changes.
    int changes = 0, last = c.ShownFrame();
    for (int i = 0; i < 60; ++i) {
        Frame(world, c, {2}, false, 1.0 / 60);
        if (c.ShownFrame() != last) ++changes;
        last = c.ShownFrame();
    }
    EXPECT_EQ(changes, 8);
}

TEST_F(ClientAnimation, AMonsterFadesInOverASecondThenShowsItsAppearEffect) {
    auto& c = With<MonsterAnimationController, TestMonster>("Wolf", 12);
    c.StartFadeInAnimation();
    auto* renderer = c.GetGameObject().GetComponent<engine::render::SpriteRenderer>();
    EXPECT_EQ(renderer->color.a, 0.0f);
    // The monster's own late tick steps its controller.
    world.StepFrames(5);
    // Five steps bring the fade to half, and the effect must not exist yet.
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(world.scene.Find("MonsterAppearEffect"), nullptr);
    // Six more steps make eleven, one past the ten that fill the second, so the alpha has reached
    // exactly 1 and the effect has been made.
    world.StepFrames(6);
    EXPECT_EQ(renderer->color.a, 1.0f);
    engine::GameObject* effect = world.scene.Find("MonsterAppearEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), &c.GetGameObject());
    // The dead flag of a monster is its fifth.
    c.States.assign(5, false);
    c.States[4] = true;
    c.ChangeAnimation(true);
    EXPECT_EQ(c.ShownFrame(), 12);
}

TEST_F(ClientAnimation, TheCameraJumpsToAFarTargetAndGlidesSnappedToPixelsToANearOne) {
    engine::GameObject& target = world.scene.CreateObject("Hero");
    auto& camera = world.scene.CreateObject("Camera").AddComponent<ClientCameraMMO2D>();
    // The camera sits at z -10 and the target at 0; the expected position below shows that
    // following changes only x and y.
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.target = &target.GetTransform();
    target.GetTransform().SetPosition({25, 0, 0});
    world.Step();
    EXPECT_EQ(camera.GetTransform().Position(), engine::Vector3(25, 0, -10));
    // The first move was 25 units away and was jumped. This one is about 10.4 units from the
    // camera (10 across, 3 up), near enough to glide, so x must end strictly between 25 and 35.
    target.GetTransform().SetPosition({35, 3, 0});
    world.Step(0.07);
    engine::Vector3 at = camera.GetTransform().Position();
    EXPECT_GT(at.x, 25.0f);
    EXPECT_LT(at.x, 35.0f);
    // A snapped position is a multiple of 1/16. Such steps are exact in binary floating point, so
    // plain equality can be used.
    EXPECT_EQ(at.x * 16, std::nearbyint(at.x * 16));
    EXPECT_EQ(at.y * 16, std::nearbyint(at.y * 16));
}

TEST(ClientCamera, TheMainPictureKeepsSixteenByNineWithBars) {
    struct Case {
        int width, height;
        engine::render::RectF rect;
    };
    // At 1024x768 a 16:9 picture is 576 high, 576 / 768 = 0.75, leaving bars of 0.125 above and
    // below. At 2000x1000 it is about 1777.8 wide, or 0.8889, with bars of 0.0556 at the sides.
    // 1280x720 already fits and fills the window.
    const Case cases[] = {
        {1024, 768, {0, 0.125f, 1, 0.75f}}, {2000, 1000, {0.0555556f, 0, 0.8888889f, 1}}, {1280, 720, {0, 0, 1, 1}}};
    for (const Case& c : cases) {
        engine::render::RectF r = ClientCameraMMO2D::PictureRect(c.width, c.height);
        EXPECT_NEAR(r.x, c.rect.x, 1e-5f) << c.width;
        EXPECT_NEAR(r.y, c.rect.y, 1e-5f) << c.width;
        EXPECT_NEAR(r.w, c.rect.w, 1e-5f) << c.width;
        EXPECT_NEAR(r.h, c.rect.h, 1e-5f) << c.width;
    }
}

class MacroPanel : public ActorContentTest {
public:
    engine::ui::UiTestScene ui;
};

TEST_F(MacroPanel, AStartShufflesTheNumbersHidesTheAdvertAndZeroAsksForTheOwnTest) {
    struct MacroPlayer : TestPlayer {
        std::vector<engine::net::NetworkIdentity*> sent;
        // Records the identity in place of the base behaviour, so the test can see whom the panel
        // asked to check.
        void CmdMacroAttackSend(engine::net::NetworkIdentity* ni) override { sent.push_back(ni); }
    };
    engine::GameObject& hero = ui.scene.CreateObject("Hero");
    hero.AddComponent<engine::net::NetworkIdentity>();
    auto& player = hero.AddComponent<MacroPlayer>();
    // Makes this player the scene's local one; the pointer is cleared again at the end of the
    // test.
    ActorWorld::Of(ui.scene).localPlayer = &player;

    auto& panel = ui.root.AddComponent<ClientMacroAttack>();
    panel.Build(5);
    panel.StartMacroAttack();
    EXPECT_TRUE(panel.IsRunning());
    EXPECT_EQ(panel.TimeLeft(), 120.0f);
    EXPECT_EQ(panel.CurrentIndex(), 0);
    EXPECT_FALSE(panel.adsObject.Get()->ActiveSelf());
    std::vector<int> numbers;
    for (const auto& info : panel.MacroAttackButtonInfos) numbers.push_back(info._randomIndex);
    // The shuffled order is not predictable, so the numbers are sorted first; this proves that
    // each of 0 to 4 occurs exactly once.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4}));

    // Key 0 must lead to a single request that names the player's own identity.
    ui.driver.Key(SDLK_0);
    ASSERT_EQ(player.sent.size(), 1u);
    EXPECT_EQ(player.sent[0], &player.Identity());

    // Pressing the numbers in order ends the test; a wrong one starts the count again.
    const auto press = [&](int value) {
        // Buttons are found by their shuffled number, not by position. The step afterwards lets
        // the panel run a frame before the next press.
        for (auto& info : panel.MacroAttackButtonInfos)
            if (info._randomIndex == value) info.button.Get()->onClick.Invoke();
        ui.driver.Step();
    };
    press(0);
    // After 0 the panel expects 1, so 2 is wrong and the index falls back to 0. The loop below
    // therefore has to begin with 0 again.
    press(2);
    EXPECT_EQ(panel.CurrentIndex(), 0);
    for (int v = 0; v < 5; ++v) press(v);
    EXPECT_FALSE(panel.IsRunning());
    ActorWorld::Of(ui.scene).localPlayer = nullptr;
}

}  // namespace
