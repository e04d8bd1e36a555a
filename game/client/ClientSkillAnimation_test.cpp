/*
 * Tests the effects that accompany skills and hits: sprite animations with a limited life, hit
 * flashes, skill bursts, cast animations and the shadow that copies a character's body. The first
 * tests build a SkillAnimation by hand and check its timing frame by frame. The next ones start
 * effects through the calls the game uses, with content loaded by path, and check place, rotation
 * and end. The last test follows the shadow through fading, turning, death and the destruction of
 * its actor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/SteppedScene.h"
#include "game/client/CharacterAnimationController.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientOneTimeTargetSkillEffect.h"
#include "game/client/ClientSkillEffectAnimation.h"
#include "game/client/ClientSubAnimation.h"
#include "game/client/SkillAnimation.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSprites.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestEntity.h"

namespace {

using engine::Vector3;
using engine::render::SortingLayer;

// Registers the component types before a test loads a template, and provides four named sprites,
// so that frame times are easy to work out by hand.
class ClientSkillAnimation : public ActorContentTest {
public:
    engine::testing::SteppedScene world;
    ScriptableSprites four;

    void SetUp() override {
        ActorContentTest::SetUp();
        engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
        RegisterClientComponents(engine::ComponentRegistry::Global());
        four.sprites = {"F#0", "F#1", "F#2", "F#3"};
    }

    // An actor with an effect mount one unit above it.
    TestEntity& Actor(const std::string& name, Vector3 at) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::net::NetworkIdentity>();
        engine::GameObject& mount = world.scene.CreateObject("Mount", &object);
        mount.GetTransform().SetLocalPosition({0, 1, 0});
        auto& actor = object.AddComponent<TestEntity>();
        actor._effectMount = &mount;
        return actor;
    }
    engine::GameObject& Make(const char* path, Vector3 at = {}) {
        return world.scene.Instantiate(*ContentLoader::LoadPath<engine::Template>(path), at, {});
    }
};

// Frames of 4 sprites stepped at 1/32 s: when each shows, and when the effect goes.
TEST_F(ClientSkillAnimation, FramesRunOverThePlayTimeAndAOneShotOrATimedEffectEnds) {
    struct Case {
        const char* what;
        bool loop, background, spawnEntity;
        float destroyTime;  // < 0: none set
        float frameTime;
        int goneAfterStep;  // 0: still there after 40 steps
        size_t framesSeen;  // shown before the step it went in, the first five at most
        SortingLayer layer;
    };
    // Frame time is the play time over four sprites: 0.5 / 4 = 0.125. A destroy time replaces the
    // play time of a one-shot, 0.25 / 4 = 0.0625 or 1.0 / 4 = 0.25, but can only shorten that of a
    // loop. A one-shot ends after three frame times, 3 * 0.125 s = 12 steps, and a timed loop at
    // its destroy time, 0.25 s = 8 steps. The layer of a spawned entity's effect stays as the
    // renderer had it.
    const Case cases[] = {
        // A one-shot goes in the step that shows its last frame.
        {"one-shot", false, false, false, -1, 0.125f, 12, 3, SortingLayer::ForegroundEffect},
        {"loop", true, true, false, -1, 0.125f, 0, 5, SortingLayer::BackgroundEffect},
        {"one-shot timed", false, false, true, 0.25f, 0.0625f, 6, 3, SortingLayer::Weapons},
        {"loop cut short", true, false, false, 0.25f, 0.0625f, 8, 4, SortingLayer::ForegroundEffect},
        {"loop kept longer", true, false, false, 1.0f, 0.125f, 32, 5, SortingLayer::ForegroundEffect},
        {"one-shot stretched", false, false, false, 1.0f, 0.25f, 24, 3, SortingLayer::ForegroundEffect},
    };
    for (const Case& c : cases) {
        engine::GameObject& object = world.scene.CreateObject(c.what);
        // Inactive while the fields are set: the animation starts on activation and would
        // otherwise run without its sprites and flags.
        object.SetActive(false);
        auto& renderer = object.AddComponent<engine::render::SpriteRenderer>();
        renderer.sortingLayer = SortingLayer::Weapons;
        auto& animation = object.AddComponent<SkillAnimation>();
        animation.SpritesData = &four;
        animation.playTime = 0.5f;
        animation.IsLoop = c.loop;
        animation.IsBackgroundEffect = c.background;
        animation.IsSpawnEntity = c.spawnEntity;
        object.SetActive(true);
        // The first frame shows on activation, before the scene has stepped.
        EXPECT_EQ(renderer.spritePath, "F#0") << c.what;
        EXPECT_EQ(renderer.sortingLayer, c.layer) << c.what;
        // Set after the start, so the frame time checked next has been worked out anew from the
        // destroy time.
        if (c.destroyTime >= 0) animation.SetDestroyTime(c.destroyTime);
        EXPECT_FLOAT_EQ(animation.Frames().ChangeTime(), c.frameTime) << c.what;

        // The effect destroys its own object. The handle turns null then, and the loop tests it
        // before it touches the renderer reference, which would be dangling.
        engine::Handle<engine::GameObject> alive = &object;
        std::vector<std::string> shown{renderer.spritePath};
        int goneAfter = 0;
        for (int step = 1; step <= 40 && !goneAfter; ++step) {
            // 1/32 s and the frame times are exact in binary, so the step counts do not depend on
            // rounding.
            world.Step(1.0 / 32);
            if (!alive.Get()) {
                goneAfter = step;
            } else if (renderer.spritePath != shown.back()) {
                shown.push_back(renderer.spritePath);
            }
        }
        EXPECT_EQ(goneAfter, c.goneAfterStep) << c.what;
        const std::vector<std::string> pass = {"F#0", "F#1", "F#2", "F#3", "F#0"};
        // The endless loop changes its sprite ten times in 40 steps; five entries are enough to
        // see it wrap round to F#0.
        shown.resize(std::min<size_t>(shown.size(), 5));
        EXPECT_EQ(shown, std::vector<std::string>(pass.begin(), pass.begin() + c.framesSeen)) << c.what;
        // A loop without a destroy time is still alive here and has to be removed before the next
        // case.
        if (alive.Get()) world.scene.Destroy(object);
        world.Step(1.0 / 32);
    }
}

TEST_F(ClientSkillAnimation, AnEffectWithoutSpritesSaysSoAndStillEndsOnItsTime) {
    // Has to exist before the component is added, because the warnings are logged during
    // AddComponent.
    engine::LogCapture log;
    engine::GameObject& object = world.scene.CreateObject("Bare");
    auto& animation = object.AddComponent<SkillAnimation>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SpriteRenderer is Null : Bare"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "skillAnimationError : Bare"));
    animation.SetDestroyTime(0.3f);
    engine::Handle<engine::GameObject> alive = &object;
    // At 0.2 s the effect is within its 0.3 s, at 0.4 s past it: the end does not depend on having
    // frames to play.
    world.StepSeconds(0.2);
    EXPECT_NE(alive.Get(), nullptr);
    world.StepSeconds(0.2);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST_F(ClientSkillAnimation, AHitAnimationSitsAtTheMountsPivotTurnsWithTheHitAndFitsItsPlayTime) {
    struct Case {
        engine::Vector2 look, hit;
        Vector3 at, rotation;
    };
    // Flash: pivot centre-front (0.5, 1) on a mount at (2, 1).
    const Case cases[] = {{{1, 0}, {-1, 0}, {2.5f, 2, 0}, {0, 0, 0}}, {{-1, 0}, {1, 0}, {1.5f, 2, 0}, {0, 180, 0}}};
    // Facing right, the flash sits at 2 + 0.5 = 2.5; facing left, the pivot is mirrored to 2 - 0.5
    // = 1.5 and the effect turned by 180. The height is the mount's 1 plus the pivot's 1 in both
    // cases.
    for (const Case& c : cases) {
        TestEntity& wolf = Actor("Wolf", {2, 0, 0});
        wolf.lookDirection = c.look;
        ClientDamageEffectController::ShowHitEffect(
            &wolf, c.hit, ContentLoader::LoadPath<engine::Template>("Prefabs/Effects/Flash"), 0.4f);
        auto* flash = world.scene.FindObjectOfType<ClientSkillEffectAnimation>();
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->GetTransform().Position(), c.at);
        EXPECT_EQ(flash->GetTransform().LocalEulerAngles(), c.rotation);
        // Four frames in the 0.4 s: a pass of 0.1 s frames, over before the time is up.
        EXPECT_FLOAT_EQ(flash->Frames().ChangeTime(), 0.1f);
        world.StepSeconds(0.2);
        EXPECT_NE(world.scene.FindObjectOfType<ClientSkillEffectAnimation>(), nullptr);
        // 0.45 s in all, just past the play time of 0.4 s.
        world.StepSeconds(0.25);
        EXPECT_EQ(world.scene.FindObjectOfType<ClientSkillEffectAnimation>(), nullptr);
        world.scene.Destroy(wolf.GetGameObject());
        world.Step();
    }
}

TEST_F(ClientSkillAnimation, ASkillEffectTakesItsCastersPivotAndFacingAndTheCastAnimationLastsTheCast) {
    struct Case {
        engine::Vector2 look;
        Vector3 at, rotation;
    };
    // Burst: pivot top-front (0.5, 2) around its target at (5, 1); turned only for exactly right.
    const Case cases[] = {
        {{1, 0}, {5.5f, 3, 0}, {0, 0, 0}}, {{-1, 0}, {4.5f, 3, 0}, {0, 180, 0}}, {{0, 1}, {5.5f, 3, 0}, {0, 180, 0}}};
    // The burst's height is measured from the target's own position, 1 + 2 = 3, not from its
    // mount, which is at 2.
    TestEntity& wolf = Actor("Wolf", {5, 1, 0});
    // Offset and turn are separate: a caster looking up keeps the offset of a right-facing one,
    // 5.5, but is turned by 180 like a left-facing one.
    for (const Case& c : cases) {
        TestEntity& caster = Actor("Caster", {0, 0, 0});
        caster.lookDirection = c.look;
        caster.OnRpcSpawnEffect("Howl", false, &wolf.Identity(), {0, 0});
        // Lets the effect start and place itself; its position is checked only after that.
        world.Step();
        auto* burst = world.scene.FindObjectOfType<ClientOneTimeTargetSkillEffect>();
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->GetTransform().Position(), c.at);
        EXPECT_EQ(burst->GetTransform().LocalEulerAngles(), c.rotation);
        // The search returns one effect of the type, so a burst left over could be taken for that
        // of the next case.
        world.scene.Destroy(burst->GetGameObject());
        world.scene.Destroy(caster.GetGameObject());
        world.Step();
    }

    // Charge loops over 2 s; the cast of 1 s plus the attack's 0.5 s cuts it short.
    TestEntity& caster = Actor("Caster", {0, 0, 0});
    caster.OnRpcCastingSkillAnimation(&caster.Identity(), "Howl", 1, {0, 0});
    auto* charge = world.scene.FindObjectOfType<SkillAnimation>();
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->GetTransform().Position(), Vector3(0, 1, 0));
    // 1 s of casting plus 0.5 s of attack over four sprites: 1.5 / 4 = 0.375. Charge's own 2 s
    // would give 0.5.
    EXPECT_FLOAT_EQ(charge->Frames().ChangeTime(), 0.375f);
    // The two checks at 1.4 s and 1.6 s enclose the expected end at 1.5 s.
    world.StepSeconds(1.4);
    EXPECT_NE(world.scene.FindObjectOfType<SkillAnimation>(), nullptr);
    world.StepSeconds(0.2);
    EXPECT_EQ(world.scene.FindObjectOfType<SkillAnimation>(), nullptr);
}

TEST_F(ClientSkillAnimation, TheShadowStandsBesideTheBodyShowsItsFrameAndIsHiddenAndTurnedWithIt) {
    ScriptableSprites body, death;
    // Eleven body frames, 0 to 10, so the single death sprite gets index 11, one past what the
    // shadow's list holds.
    for (int i = 0; i < 11; ++i) body.sprites.push_back("Body#" + std::to_string(i));
    death.sprites = {"Body#Dead"};
    engine::GameObject& hero = world.scene.CreateObject("Hero");
    hero.GetTransform().SetPosition({3, 4, 0});
    hero.AddComponent<engine::net::NetworkIdentity>();
    engine::GameObject& sprite = world.scene.CreateObject("Body", &hero);
    sprite.GetTransform().SetLocalPosition({0, 0.5f, 0});
    sprite.AddComponent<engine::render::SpriteRenderer>();
    auto& c = sprite.AddComponent<CharacterAnimationController>();
    c.SpriteData = &body;
    c.DeathSpriteData = &death;
    hero.AddComponent<TestEntity>();

    auto* shadow = dynamic_cast<ClientSubAnimation*>(c.Shadow());
    ASSERT_NE(shadow, nullptr);
    engine::GameObject& root = shadow->GetGameObject();
    // With the body on a child object, the shadow becomes the body's sibling under the actor, at
    // the body's world position of 4 + 0.5 in height.
    EXPECT_EQ(root.Parent(), &hero);
    EXPECT_EQ(root.GetTransform().Position(), Vector3(3, 4.5f, 0));
    EXPECT_EQ(shadow->spritesToAnimate, &body);
    engine::render::SpriteRenderer* drawn = shadow->renderer.Get();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->spritePath, "Body#4");  // the idle animation's first frame

    // Hiding and turning act on the shadow's first child, not on its root object.
    engine::GameObject& first = root.Child(0);
    c.StartFadeInAnimation();
    EXPECT_FALSE(first.ActiveSelf());
    // The controller is updated by its owner, so the test calls OnUpdate itself after each step.
    for (int i = 0; i < 11; ++i) {
        world.Step();
        c.OnUpdate();
    }
    EXPECT_TRUE(first.ActiveSelf());
    c.ChangeDirection({0, 180, 0});
    EXPECT_EQ(first.GetTransform().LocalEulerAngles().y, 180.0f);

    // The death frame is past the body's list: the shadow shows nothing.
    c.States.assign(8, false);
    // The other states were just cleared, so none of them can compete with death for the
    // animation.
    c.States[CharacterAnimationController::DEAD] = true;
    c.ChangeAnimation(true);
    EXPECT_EQ(c.ShownFrame(), 11);
    EXPECT_EQ(drawn->spritePath, "");
    shadow->ChangeSprite(-1);
    EXPECT_EQ(drawn->spritePath, "");
    // The last valid index brings the sprite back: an index outside the list blanks the shadow for
    // that frame and does not switch it off.
    shadow->ChangeSprite(10);
    EXPECT_EQ(drawn->spritePath, "Body#10");
    shadow->SetAlpha(0.5f);
    EXPECT_EQ(drawn->color, (engine::render::Color{1, 1, 1, 0.5f}));

    // A controller on the actor's own object keeps its shadow as a child: it goes with the actor.
    engine::GameObject& wolf = world.scene.CreateObject("Wolf");
    wolf.AddComponent<engine::net::NetworkIdentity>();
    wolf.AddComponent<engine::render::SpriteRenderer>();
    auto& own = wolf.AddComponent<CharacterAnimationController>();
    own.SpriteData = &body;
    wolf.AddComponent<TestEntity>();
    ASSERT_NE(own.Shadow(), nullptr);
    // A handle, because the shadow is destroyed with the wolf and a plain pointer could not show
    // that.
    engine::Handle<engine::GameObject> left = &own.Shadow()->GetGameObject();
    EXPECT_EQ(left.Get()->Parent(), &wolf);
    own.ChangeDirection({0, 180, 0});
    // The child's local angle stays at zero here, unlike the 180 of the hero's shadow, which is no
    // child of the turned body.
    EXPECT_EQ(left.Get()->Child(0).GetTransform().LocalEulerAngles().y, 0.0f);
    world.scene.Destroy(wolf);
    // Destruction takes effect in the step, so the handle is checked after it.
    world.Step();
    EXPECT_EQ(left.Get(), nullptr);
}

}  // namespace
