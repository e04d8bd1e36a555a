/*
 * Steps a scene frame by frame and checks what an entity's ticks do on a server: when the server
 * step runs, how targets, states and facing change, and how a failing actor is contained. Spawned
 * creates an entity, lets the test prepare it, and only then spawns it, so the start hooks see the
 * prepared values. Since no connection observes these entities, a test that needs the server step
 * makes its entity invisible first. Results are read from the call counters of TestEntity, from
 * its fields and from captured log lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/testing/content/TestEntity.h"

namespace {

// Entities on a server without a listener: nobody observes them.
class EntityTick : public ::testing::Test {
public:
    engine::testing::SteppedScene world;
    engine::net::NetworkServer server;

    void SetUp() override {
        server.clock = &world.clock;
        server.Start(false, 0);
    }
    void TearDown() override { server.Stop(); }

    // The before callback has to run ahead of Spawn: a health of 0 set there, for example, makes
    // the entity start in the DEAD state.
    TestEntity& Spawned(const std::string& name, const std::function<void(TestEntity&)>& before = {}) {
        TestEntity& entity = TestEntity::Create(world.scene, name);
        if (before) before(entity);
        server.Spawn(entity.GetGameObject());
        return entity;
    }
};

TEST_F(EntityTick, WithoutObserversOnlyHiddenOrInvisibleEntitiesGetTheServerStep) {
    struct Case {
        const char* name;
        std::function<void(TestEntity&)> set;
        bool serverStep;
    };
    // Entities of earlier rows stay in the world and keep ticking. That does no harm, because the
    // counters belong to the single entity.
    for (const Case& c : {Case{"plain", [](TestEntity&) {}, false},
                          Case{"force-hidden", [](TestEntity& e) { e.Identity().forceHidden = true; }, true},
                          Case{"invisible", [](TestEntity& e) { e._invisible = 1; }, true},
                          Case{"frozen only", [](TestEntity& e) { e._frozen = 1; }, false}}) {
        SCOPED_TRACE(c.name);
        TestEntity& entity = Spawned(c.name, c.set);
        world.StepFrames(3);
        EXPECT_EQ(entity.updateServerCalls > 0, c.serverStep);
        EXPECT_EQ(entity.cleanupBuffsCalls > 0, c.serverStep);
        // Nothing here is a client's instance.
        EXPECT_EQ(entity.updateClientCalls, 0);
    }
}

TEST_F(EntityTick, ATargetThatBecomesHiddenIsClearedAtTheNextServerTick) {
    struct Case {
        const char* name;
        std::function<void(TestEntity&)> hide;
    };
    for (const Case& c : {Case{"force-hidden", [](TestEntity& e) { e.Identity().forceHidden = true; }},
                          Case{"invisible", [](TestEntity& e) { e.SetInvisible(1); }}}) {
        SCOPED_TRACE(c.name);
        // Invisible so that the hunter itself gets the server step, which is where a hidden target
        // is dropped.
        TestEntity& hunter = Spawned("Hunter", [](TestEntity& e) { e._invisible = 1; });
        TestEntity& prey = Spawned("Prey");
        hunter.SetTarget(&prey);
        // The first step shows that a visible target survives a tick, so the later loss comes from
        // hiding the prey.
        world.Step();
        EXPECT_EQ(hunter.target(), &prey);
        c.hide(prey);
        world.Step();
        EXPECT_EQ(hunter.target(), nullptr);
        EXPECT_TRUE(hunter.IsDirtyBit(Entity::TargetBit));
    }
}

TEST_F(EntityTick, ServerStartRunsRecoveryEverySecondAndADeadStartIsDead) {
    // Health is written before spawning because the state is chosen at server start.
    TestEntity& dead = Spawned("Dead", [](TestEntity& e) { e._health = 0; });
    TestEntity& alive = Spawned("Alive");
    EXPECT_EQ(dead.state(), "DEAD");
    EXPECT_EQ(alive.state(), "IDLE");
    // The first call must fall in frames 9 to 12: none after 8 frames, one after 12. Two more
    // seconds then bring the count to 3. This entity is neither hidden nor invisible, so recovery
    // runs without the server step.
    world.StepFrames(8);
    EXPECT_EQ(alive.recoverCalls, 0);
    world.StepFrames(4);
    EXPECT_EQ(alive.recoverCalls, 1);
    world.StepSeconds(2.0);
    EXPECT_EQ(alive.recoverCalls, 3);
}

TEST_F(EntityTick, AnUnknownStateIsLoggedAndBecomesIdle) {
    engine::LogCapture log;
    TestEntity& entity = Spawned("Odd", [](TestEntity& e) { e._invisible = 1; });
    // stateChange accepts a name no handler knows. It is only the next server step that logs it
    // and falls back to IDLE.
    entity.stateChange("FLYING");
    world.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid state:FLYING"));
    EXPECT_EQ(entity.state(), "IDLE");
}

TEST_F(EntityTick, AFailingStatGetterIsLoggedForItsActorAndTheOthersTickOn) {
    engine::LogCapture log;
    // No skills at all, whatever content the game ships.
    engine::testing::TempFolder noContent;
    // The content root is shared by the whole process, so it has to be set back at the end or
    // later tests would find no content.
    ContentLoader::SetRoot(noContent.Path());
    // The agent takes the speed each tick; the broken one's passive cannot be found.
    auto withAgent = [](TestEntity& e) {
        e._invisible = 1;
        e.GetGameObject().AddComponent<NavMeshAgent2D>();
        // The entity's agent pointer is filled by hand before spawning, so the very first tick
        // already passes the speed on.
        e.agent = e.GetGameObject().GetComponent<NavMeshAgent2D>();
    };
    TestEntity& broken = Spawned("Broken", withAgent);
    TestEntity& healthy = Spawned("Healthy", withAgent);
    Skill lost;
    // A hash without matching content makes the lookup throw as soon as a stat getter adds up the
    // passives.
    lost.hash = 424242;
    lost.level = 1;
    broken.skills.Add(lost);
    // Checks the getter by itself first, which ties the missing server steps below to this
    // exception.
    EXPECT_THROW(broken.speed(), KeyNotFoundError);
    world.StepFrames(2);
    EXPECT_EQ(healthy.updateServerCalls, 2);
    // The exception leaves the tick before the server step is reached, so the count stays 0, while
    // the healthy entity gets one step per frame.
    EXPECT_EQ(broken.updateServerCalls, 0);
    // Two frames give at least two entries, since the broken entity fails again in each one.
    EXPECT_GE(log.Count(engine::LogLevel::Exception) + log.Count(engine::LogLevel::Error), 2u);
    ContentLoader::SetRoot(engine::Resources::DefaultRoot());
}

TEST_F(EntityTick, FacingFollowsSidewaysMovementAndOtherwiseTheTarget) {
    // The mesh has to exist before the agent is added, so the agent has ground to stand on.
    engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::WallLayout());
    TestEntity& walker = Spawned("Walker", [](TestEntity& e) {
        e._invisible = 1;
        // Set before the agent is added, because the agent creates its hidden counterpart at the
        // object's current position.
        e.GetTransform().SetPosition({5, 5, 0});
        e.GetGameObject().AddComponent<NavMeshAgent2D>();
        e.agent = e.GetGameObject().GetComponent<NavMeshAgent2D>();
    });
    // Left visible on purpose: a hidden target would be cleared at the walker's next server tick.
    TestEntity& target = Spawned("Target", [](TestEntity& e) { e.GetTransform().SetPosition({9, 5, 0}); });

    // Standing still: turns to the target on its right.
    walker.SetTarget(&target);
    world.Step();
    EXPECT_EQ(walker.lookDirection, engine::Vector2(1, 0));

    // Walking straight down keeps the facing, although the target is on the left.
    target.GetTransform().SetPosition({1, 5, 0});
    // (A velocity set by hand drives the agent for one step, as the movement
    // sync sets it every frame.)
    for (int frame = 0; frame < 3; ++frame) {
        walker.agent->SetVelocity({0, -1});
        world.Step();
    }
    // Proves that the agent really moved. Otherwise the unchanged facing would say nothing about
    // walking.
    EXPECT_LT(walker.GetTransform().Position().y, 5.0f);
    EXPECT_EQ(walker.lookDirection, engine::Vector2(1, 0));

    // Walking left turns it.
    walker.agent->SetVelocity({-1, 0});
    world.Step();
    EXPECT_EQ(walker.lookDirection, engine::Vector2(-1, 0));
}

TEST(EntityHooks, CreationStripsTheCopySuffixAndCopiesTheRealms) {
    engine::testing::SteppedScene world;
    // The trailing space belongs to the case: both it and the suffix must be gone from the name.
    engine::GameObject& object = world.scene.CreateObject("Goblin(Clone) ");
    object.AddComponent<engine::net::NetworkIdentity>();
    // A template's values are in place before the creation step runs.
    struct Realmed : TestEntity {
        Realmed() {
            hashRealm = 11;
            hashAlly = 22;
            // Unlike the realms, this value does not survive: creation resets the modifier to 0.
            _VOK_modifierSpeed = 5.0f;
        }
    };
    Realmed& entity = object.AddComponent<Realmed>();
    EXPECT_EQ(object.Name(), "Goblin");
    EXPECT_EQ(entity._originalRealm, 11);
    EXPECT_EQ(entity._originalAlly, 22);
    EXPECT_EQ(entity._VOK_modifierSpeed, 0.0f);
}

}  // namespace

namespace {

TEST_F(EntityTick, HideShowPercentagesAndDespawn) {
    TestEntity& entity = Spawned("Goblin");
    EXPECT_FALSE(entity.IsHidden());
    entity.Hide();
    EXPECT_TRUE(entity.Identity().forceHidden);
    EXPECT_TRUE(entity.IsHidden());
    entity.Show();
    EXPECT_FALSE(entity.IsHidden());
    // Invisibility hides the entity too, without the force-hidden flag that Show has just cleared.
    entity.SetInvisible(1);
    EXPECT_TRUE(entity.IsHidden());
    entity.SetFrozen(1);
    EXPECT_TRUE(entity.IsFrozen());

    struct Case {
        int32_t value, maximum;
        float percent;
    };
    // 50 of 200 gives 0.25. A maximum of 0 gives 0 instead of a division by zero, and 300 of 200
    // is capped at 1.
    for (const Case& c : {Case{50, 200, 0.25f}, Case{0, 100, 0.0f}, Case{10, 0, 0.0f}, Case{300, 200, 1.0f}}) {
        entity._health = c.value;
        entity._mana = c.value;
        entity._healthMax = {c.maximum, 0};
        entity._manaMax = {c.maximum, 0};
        EXPECT_FLOAT_EQ(entity.HealthPercent(), c.percent) << c.value << "/" << c.maximum;
        EXPECT_FLOAT_EQ(entity.ManaPercent(), c.percent) << c.value << "/" << c.maximum;
    }

    entity.SetInvisible(0);
    // Show cleared the force-hidden flag earlier, so finding it set afterwards is the work of
    // OnDespawn, which also counts one death.
    entity.OnDespawn();
    EXPECT_TRUE(entity.Identity().forceHidden);
    EXPECT_EQ(entity.deaths, 1);
    // Without a client connection every object counts as seen.
    EXPECT_TRUE(entity.IsVisualObject(12345));
}

TEST(EntityGuards, HideOffTheServerOnlyWarns) {
    engine::testing::SteppedScene world;
    TestEntity& entity = TestEntity::Create(world.scene);
    // No server runs in this test, so Hide has to refuse: the flag stays false and a warning is
    // all that remains of the call.
    engine::LogCapture log;
    entity.Hide();
    EXPECT_FALSE(entity.Identity().forceHidden);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[Server] function 'System.Void Entity::Hide()' called on client"));
}

}  // namespace
