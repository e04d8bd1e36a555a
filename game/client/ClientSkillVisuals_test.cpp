/*
 * Checks how hit effects, cast indicators, buff visuals and the PvP border are placed and when
 * they end. The fixture registers the component types and builds actors in a stepped scene; tests
 * then set fields or call the entities' RPC methods and step time to see the result. Objects
 * expected to vanish are held by handle or looked up again, because a plain reference would dangle
 * once the scene has destroyed them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorWorld.h"
#include "game/client/ClientBuffSkillEffect.h"
#include "game/client/ClientComponents.h"
#include "game/client/ClientOneTimeTargetSkillEffect.h"
#include "game/client/ClientPVPLandDamageEffect.h"
#include "game/client/ClientSkillCastArea.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestPlayer.h"

namespace {

class ClientSkillVisuals : public ActorContentTest {
public:
    engine::testing::SteppedScene world;

    void SetUp() override {
        ActorContentTest::SetUp();
        // Both sets go into the global registry, on top of what the base fixture has set up.
        engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
        RegisterClientComponents(engine::ComponentRegistry::Global());
    }

    template <class T = TestEntity>
    T& Actor(const std::string& name, engine::Vector3 at) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        // The identity goes on before the entity component; tests later pass it to the RPC calls
        // through Identity().
        object.AddComponent<engine::net::NetworkIdentity>();
        return object.AddComponent<T>();
    }
    // Gives the effect only its lifetime in seconds. The caller sets a target or a ground point
    // before the first step.
    ClientOneTimeTargetSkillEffect& Effect(float time) {
        auto& effect = world.scene.CreateObject("Hit").AddComponent<ClientOneTimeTargetSkillEffect>();
        effect.time = time;
        return effect;
    }
    // Null when the caster has no indicator, which is how tests check that a cast showed nothing.
    SkillCastArea* Indicator(Entity& caster) { return caster._skillCastArea.Get(); }
};

TEST_F(ClientSkillVisuals, AHitEffectFollowsItsTargetAndEndsInTheFrameTheTargetIsDestroyed) {
    TestEntity& wolf = Actor("Wolf", {3, 4, 0});
    // Five seconds far outlast the two steps below, so only the target's destruction can end this
    // effect.
    auto& hit = Effect(5.0f);
    hit.target = &wolf.GetGameObject();
    // The pivot is added to the target's position: (3, 4) + (0, 1) = (3, 5).
    hit.SetPivot({0, 1, 0});
    world.Step();
    EXPECT_EQ(hit.GetTransform().Position(), engine::Vector3(3, 5, 0));
    engine::Handle<engine::GameObject> effect = &hit.GetGameObject();
    // The effect has to go in the very next step, not a frame later.
    world.scene.Destroy(wolf.GetGameObject());
    world.Step();
    EXPECT_EQ(effect.Get(), nullptr);
}

TEST_F(ClientSkillVisuals, AGroundPointEffectStandsThereForItsTime) {
    auto& hit = Effect(1.0f);
    // The flag makes the effect stand at NonTargetPos, so it needs no target object.
    hit.NontTargetInitSkill = true;
    hit.NonTargetPos = {7, -2};
    engine::Handle<engine::GameObject> effect = &hit.GetGameObject();
    world.StepSeconds(0.9);
    ASSERT_NE(effect.Get(), nullptr);
    EXPECT_EQ(hit.GetTransform().Position(), engine::Vector3(7, -2, 0));
    // 0.9 + 0.3 = 1.2 seconds is past the lifetime of 1, while the check at 0.9 was still inside
    // it.
    world.StepSeconds(0.3);
    EXPECT_EQ(effect.Get(), nullptr);
}

TEST_F(ClientSkillVisuals, AnIndicatorSpanningItsOwnerIsNotTurnedAndOneTowardsATargetFollowsIt) {
    TestEntity& caster = Actor("Caster", {0, 0, 0});
    TestEntity& wolf = Actor("Wolf", {5, 1, 0});
    auto& own = world.scene.CreateObject("Area", &caster.GetGameObject()).AddComponent<ClientSkillCastArea>();
    auto& rect = world.scene.CreateObject("Rect", &own.GetGameObject()).AddComponent<engine::render::SpriteRenderer>();
    // Owner and target are the same transform, so the angle stays zero. Range 4 without a move
    // range gives 400 by 400, and false picks the heal colour.
    own.OnInitialized({0, 0}, &caster.GetTransform(), &caster.GetTransform(), 4, 0, false, Skill::SkillPivot::Center,
                      &caster);
    EXPECT_EQ(own.GetTransform().EulerAngles(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(own.GetTransform().LocalScale(), engine::Vector3(400, 400, 0));
    EXPECT_EQ(rect.color, ClientSkillCastArea::HEAL_COLOR);

    auto& line = world.scene.CreateObject("Line", &caster.GetGameObject()).AddComponent<ClientSkillCastArea>();
    // Range 2 and move range 3 give 2 * 50 + 3 * 100 = 400 long and 2 * 100 = 200 high.
    line.OnInitialized({0, 0}, &caster.GetTransform(), &wolf.GetTransform(), 2, 3, true, Skill::SkillPivot::Center,
                       &caster);
    EXPECT_EQ(line.GetTransform().LocalScale(), engine::Vector3(400, 200, 0));
    // A zero angle towards a wolf at height 1 means the line starts at height 1 too, at the pivot
    // and not at the caster's origin.
    EXPECT_NEAR(line.GetTransform().EulerAngles().z, 0.0f, 1e-3f);
    wolf.GetTransform().SetPosition({0, 6, 0});
    // OnUpdate is called directly, so the new angle is checked without stepping the scene. The
    // wolf is now straight above the pivot, and the line's right axis must point almost wholly
    // along +y.
    line.OnUpdate();
    EXPECT_EQ(line.GetTransform().Right().Normalized().y > 0.99f, true);
}

TEST_F(ClientSkillVisuals, ACastShowsTheIndicatorOfItsKindAndAnUnknownSkillShowsAndLogsNothing) {
    TestEntity& caster = Actor("Caster", {0, 0, 0});
    TestEntity& wolf = Actor("Wolf", {5, 0, 0});
    caster.SetTarget(&wolf);
    // The indicator lives while its caster casts.
    caster.stateChange("CASTING");
    // Capturing starts just before the call, so the size check covers only what the unknown skill
    // name logs.
    engine::LogCapture log;
    caster.OnRpcCastingSkillAnimation(&caster.Identity(), "NoSuchSkill", 1, {0, 0});
    EXPECT_EQ(Indicator(caster), nullptr);
    EXPECT_EQ(log.Size(), 0u);

    caster.OnRpcCastingSkillAnimation(&caster.Identity(), "Tremor", 1, {0, 0});
    SkillCastArea* first = Indicator(caster);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Parent(), &caster.GetGameObject());
    // Following its caster: at the spawn pivot under it, unturned.
    EXPECT_EQ(first->GetTransform().LocalPosition(), engine::Vector3(0, 1, 0));
    EXPECT_EQ(first->GetTransform().EulerAngles(), engine::Vector3(0, 0, 0));
    // Casting again replaces the indicator instead of keeping the first one.
    caster.OnRpcCastingSkillAnimation(&caster.Identity(), "Tremor", 1, {0, 0});
    EXPECT_NE(Indicator(caster), first);
    // The step lets the replaced indicator go before the children are counted; exactly one may be
    // left.
    world.Step();
    EXPECT_EQ(caster.GetGameObject().GetComponentsInChildren<SkillCastArea>().size(), 1u);

    // A slash shows a line for a monster only.
    TestEntity& player = Actor("Player", {0, 3, 0});
    player.SetTarget(&wolf);
    player.OnRpcCastingSkillAnimation(&player.Identity(), "Cleave", 1, {0, 0});
    EXPECT_EQ(Indicator(player), nullptr);
    TestMonster& monster = Actor<TestMonster>("Monster", {0, -3, 0});
    monster.SetTarget(&wolf);
    monster.OnRpcCastingSkillAnimation(&monster.Identity(), "Cleave", 1, {0, 0});
    ASSERT_NE(Indicator(monster), nullptr);
    // A height of 200 is range 2; the length is then 2 * 50 + 2 * 100 = 300, so the skill's move
    // range is 2.
    EXPECT_EQ(Indicator(monster)->GetTransform().LocalScale(), engine::Vector3(300, 200, 0));
}

TEST_F(ClientSkillVisuals, AHitEffectCallFollowsItsSpawnTarget) {
    TestEntity& caster = Actor("Caster", {0, 0, 0});
    TestEntity& wolf = Actor("Wolf", {5, 1, 0});
    // The wolf's identity decides the place: the effect is expected at (5, 1), not at the zero
    // point passed along.
    caster.OnTargetSpawnEffect("Tremor", false, &wolf.Identity(), {0, 0});
    world.Step();
    auto* hit = world.scene.FindObjectOfType<ClientOneTimeTargetSkillEffect>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetTransform().Position(), engine::Vector3(5, 1, 0));
    // The test sets no lifetime, so the effect the call made has to end by itself within this
    // time.
    world.StepSeconds(0.6);
    EXPECT_EQ(world.scene.FindObjectOfType<ClientOneTimeTargetSkillEffect>(), nullptr);
}

}  // namespace

namespace {

class BuffVisual : public ClientSkillVisuals {
public:
    const BuffSkill& Weakness() {
        const auto* buff =
            dynamic_cast<const BuffSkill*>(ContentLoader::LoadPath<ScriptableSkill>("Skills/Buffs/Weakness"));
        // A function returning a reference can't use the ASSERT macros, so a missing buff throws,
        // which fails the test.
        if (!buff) throw std::logic_error("no test buff Weakness");
        return *buff;
    }
    ClientBuffSkillEffect& Visual(Entity& on, bool spawnBuff, bool spawnMove) {
        auto& visual = world.scene.CreateObject("Buff").AddComponent<ClientBuffSkillEffect>();
        visual.target = &on;
        // The visual is given its buff by name only, so this has to match the buff Weakness()
        // loads.
        visual.buffName = "Weakness";
        visual.spawnBuff = spawnBuff;
        visual.spawnMove = spawnMove;
        return visual;
    }
};

TEST_F(BuffVisual, ItWaitsForItsBuffAndGoesInTheFrameTheBuffEnds) {
    TestEntity& wolf = Actor("Wolf", {2, 2, 0});
    engine::Handle<engine::GameObject> visual = &Visual(wolf, false, true).GetGameObject();
    // Three frames without the buff must not end the visual: a buff that has not come yet differs
    // from one that has ended.
    world.StepFrames(3);
    ASSERT_NE(visual.Get(), nullptr);
    wolf.buffs.Add(Buff(Weakness(), 1, 0, 0, 0, 0));
    world.Step();
    ASSERT_NE(visual.Get(), nullptr);
    EXPECT_EQ(visual.Get()->GetTransform().Position().XY(), engine::Vector2(2, 2));
    // Index 0 is the buff added above, the only one the test gives the wolf.
    wolf.buffs.RemoveAt(0);
    world.Step();
    EXPECT_EQ(visual.Get(), nullptr);
}

TEST_F(BuffVisual, AWandererFarFromItsTargetSnapsBackAndNoVisualOutlivesThirtySeconds) {
    TestEntity& wolf = Actor("Wolf", {0, 0, 0});
    wolf.buffs.Add(Buff(Weakness(), 1, 0, 0, 0, 0));
    ClientBuffSkillEffect& wanderer = Visual(wolf, true, true);
    // Six units is beyond the five a wanderer may stray, so the first step has to bring it back to
    // the wolf.
    wanderer.GetTransform().SetPosition({6, 0, 0});
    engine::Handle<engine::GameObject> visual = &wanderer.GetGameObject();
    world.Step();
    EXPECT_EQ(wanderer.GetTransform().Position().XY(), engine::Vector2(0, 0));
    // The buff is never removed by the test, so the age limit is what ends the visual: it still
    // lives after 29.8 seconds and is gone after 30.2.
    world.StepSeconds(29.8);
    ASSERT_NE(visual.Get(), nullptr);
    EXPECT_LE(wanderer.GetTransform().Position().XY().Magnitude(), 5.0f);
    world.StepSeconds(0.4);
    EXPECT_EQ(visual.Get(), nullptr);
}

}  // namespace

namespace {

TEST_F(ClientSkillVisuals, APvpBorderStepDrawsFourEdgesInsideTheZoneAndFadesOnlyTheNewestRingIn) {
    auto& border = world.scene.CreateObject("PVPLand").AddComponent<ClientPVPLandDamageEffect>();
    EXPECT_EQ(PVPLandDamageEffect::singleton(world.scene), &border);
    // The player's zone call steps the scene's border.
    TestPlayer& hero = Actor<TestPlayer>("Hero", {0, 0, 0});
    // Centre (0, 0), size 20, a step of 2 inwards and one second of fading.
    hero.OnTargetPVPLandEffect({0, 0}, 20, 2, 1.0f);
    struct Edge {
        engine::Vector3 at;
        engine::Vector2 size;
    };
    // Left, right, top, bottom, in the order of CurrentEffects(). The edges sit half the new size
    // from the centre: (20 - 2) / 2 = 9. The sides run the full 20, the other two lose both side
    // widths, 20 - 2 * 2.56 = 14.88, so that corners aren't covered twice.
    const Edge edges[4] = {{{-9, 0, 0}, {2.56f, 20}},
                           {{9, 0, 0}, {2.56f, 20}},
                           {{0, 9, 0}, {14.88f, 2.56f}},
                           {{0, -9, 0}, {14.88f, 2.56f}}};
    for (int i = 0; i < 4; ++i) {
        engine::render::SpriteRenderer* edge = border.CurrentEffects()[i];
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetTransform().LocalPosition(), edges[i].at) << i;
        EXPECT_FLOAT_EQ(edge->size.x, edges[i].size.x) << i;
        EXPECT_FLOAT_EQ(edge->size.y, edges[i].size.y) << i;
        EXPECT_EQ(edge->color.a, 0.0f);
    }
    EXPECT_EQ(border.ZoneSize(), 18.0f);
    // Half of the one-second fade gives half the alpha.
    world.StepSeconds(0.5);
    engine::render::SpriteRenderer* first = border.CurrentEffects()[0];
    EXPECT_NEAR(first->color.a, 0.5f, 1e-4f);

    border.StartPVPLandEffect({5, 5}, 99, 2, 1.0f);  // later steps keep the first centre and size
    // A new step completes the earlier ring's fade at once, while its own ring starts invisible.
    EXPECT_EQ(first->color.a, 1.0f);
    EXPECT_EQ(border.CurrentEffects()[0]->color.a, 0.0f);
    // The size goes from 18 to 16 and half of that is 8, still around the first centre: the passed
    // (5, 5) and 99 have no effect.
    EXPECT_EQ(border.CurrentEffects()[0]->GetTransform().LocalPosition(), engine::Vector3(-8, 0, 0));
    EXPECT_EQ(border.Edges().size(), 8u);
    // A step of 40 is more than the 16 left, so the size stops at zero instead of turning
    // negative.
    border.StartPVPLandEffect({0, 0}, 0, 40, 1.0f);
    EXPECT_EQ(border.ZoneSize(), 0.0f);

    // Without a local player the leave test is skipped; one far away clears the border.
    world.Step();
    // Three rings of four edges: older rings stay beside the newest until the border is cleared.
    EXPECT_EQ(border.Edges().size(), 12u);
    TestEntityOf<Player>& far = Actor<TestPlayer>("Far", {30, 0, 0});
    // Only the local player counts for the leave test; at 30 units this one is well outside, and a
    // single step clears all the rings.
    ActorWorld::Of(world.scene).localPlayer = &far;
    world.Step();
    EXPECT_TRUE(border.Edges().empty());
    ActorWorld::Of(world.scene).localPlayer = nullptr;
}

}  // namespace

namespace {

TEST_F(ClientSkillVisuals, ABuffsCastEffectStandsAtItsPointForTheCastingTimeAndARangeEffectNeedsATargetPoint) {
    TestEntity& caster = Actor("Caster", {0, 0, 0});
    caster.OnRpcSpawnBuffEffect("Glow", {4, 2});
    engine::GameObject* spark = world.scene.Find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetTransform().Position(), engine::Vector3(4, 2, 0));
    // Nothing here removes the spark, so it has to be gone by itself after 0.6 seconds.
    world.StepSeconds(0.6);
    EXPECT_EQ(world.scene.Find("Spark"), nullptr);

    // A zero first point counts as no target point, so nothing spawns although the second point is
    // set.
    caster.OnTargetRangeSpawnEffect("Tremor", false, {0, 0}, {1, 1});
    EXPECT_EQ(world.scene.FindObjectOfType<ClientOneTimeTargetSkillEffect>(), nullptr);
}

}  // namespace
