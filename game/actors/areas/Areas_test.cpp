/*
 * Walks spawned actors into trigger zones and checks what the zones do to them: the safe-zone
 * flag, aggro offers, and the refusals and warps of portals and teleporters. Zone and Walker build
 * the two sides, and WalkTo moves an actor and steps the world so that physics can report the
 * contact; tests that need a settled contact or a stay step again. The last two tests leave out
 * the zones and query a player directly for who may be attacked and which realms are allied or
 * hostile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/areas/AggroArea.h"
#include "game/actors/areas/Portal.h"
#include "game/actors/areas/SafeZone.h"
#include "game/actors/areas/Teleporter.h"
#include "game/content/Extensions.h"
#include "game/testing/actors/CombatWorld.h"

namespace {

// Actors walk (moved by hand) through static trigger zones on an island mesh
// (0..10 x 0..10 and 20..30 x 0..10).
class Areas : public CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout());
    }

    // The box is centred on the given point, so the default size reaches two units each way: a
    // zone at (5, 5) covers 3 to 7 on both axes. The caller adds the behaviour to the returned
    // object.
    engine::GameObject& Zone(const std::string& name, engine::Vector2 at, engine::Vector2 size = {4, 4}) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        auto& box = object.AddComponent<engine::physics::BoxCollider2D>();
        box.size = size;
        box.isTrigger = true;
        return object;
    }
    // A spawned actor with a kinematic body, so that the static zones report it.
    template <class T = TestEntity>
    T& Walker(const std::string& name, engine::Vector2 at, bool withAgent = false) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::Body2D>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        if (withAgent) object.AddComponent<NavMeshAgent2D>();
        // Added after the body, the collider and any agent, so those are already on the object
        // when the actor arrives.
        T& actor = object.AddComponent<T>();
        actor._healthMax = {1000, 0};
        actor._health = 1000;
        server.Spawn(object);
        return actor;
    }
    // The agent owns its object's position, so a walker with one is warped.
    void WalkTo(Entity& actor, engine::Vector2 at) {
        if (NavMeshAgent2D* agent = actor.GetGameObject().GetComponent<NavMeshAgent2D>())
            agent->Warp(at);
        else
            actor.GetTransform().SetPosition({at.x, at.y, 0.0f});
        world.Step();
    }
    static engine::Vector2 At(const Entity& actor) { return actor.GetTransform().Position().XY(); }
};

TEST_F(Areas, LeavingOneOfTwoOverlappingSafeZonesClearsTheFlag) {
    Zone("West", {0, 5}).AddComponent<SafeZone>();
    Zone("East", {3, 5}).AddComponent<SafeZone>();
    Zone("NotSafe", {6, 5});
    TestPlayer& hero = Walker<TestPlayer>("Hero", {-10, 5});
    world.Step();
    // The stops at 3.5 and 1.5 come up twice; 3.5 gives opposite results, since the flag follows
    // the last zone entered or left and not the position.
    struct Step {
        float x;
        bool inSafeZone;
    };
    // West spans -2..2, East 1..5, the trigger without SafeZone 4..8. Leaving
    // West while inside East clears the flag; entering East alone sets it.
    for (Step step : {Step{0, true}, Step{1.5f, true}, Step{3.5f, false}, Step{7, false}, Step{3.5f, true},
                      Step{1.5f, true}, Step{-10, false}}) {
        SCOPED_TRACE(step.x);
        WalkTo(hero, {step.x, 5});
        world.Step();  // a new contact begins touching one fixed step after it is found
        EXPECT_EQ(hero.inSafeZone, step.inSafeZone);
    }
}

// The circle of radius 3 misses the hero at 15 units and catches it at 2. The arm has no Entity of
// its own, so its offers reach the hero through its parent. Two colliders, each with an enter and
// a stay, make four entries.
TEST_F(Areas, TheAggroAreaOffersWhatEntersAndStaysToItsOwnerEvenThroughAChildCollider) {
    TestEntity& wolf = Walker("Wolf", {20, 5});
    engine::GameObject& area = world.scene.CreateObject("Aggro", &wolf.GetGameObject());
    auto& circle = area.AddComponent<engine::physics::CircleCollider2D>();
    circle.radius = 3.0f;
    circle.isTrigger = true;
    area.AddComponent<AggroArea>().owner = &wolf;
    TestPlayer& hero = Walker<TestPlayer>("Hero", {20, 20});
    engine::GameObject& arm = world.scene.CreateObject("Arm", &hero.GetGameObject());
    arm.AddComponent<engine::physics::BoxCollider2D>();
    world.Step();
    EXPECT_TRUE(wolf.aggroFrom.empty());
    WalkTo(hero, {22, 5});
    world.Step();
    // Enter, then stay, for the body and its child collider alike.
    EXPECT_EQ(wolf.aggroFrom, (std::vector<Entity*>{&hero, &hero, &hero, &hero}));
}

TEST_F(Areas, APortalRefusesOncePerEnteringAndWarpsAPlayerMeetingBothRequirements) {
    struct Case {
        const char* name;
        int level, reincarnation, requiredLevel, requiredReincarnation;
        bool warped;
    };
    // Either requirement refuses on its own: level 9 is short of 10, and level 40 does not make up
    // for a missing reincarnation. Values equal to the requirements pass.
    const Case cases[] = {
        {"level too low", 9, 0, 10, 0, false},
        {"never reincarnated", 40, 0, 1, 1, false},
        {"both met", 10, 1, 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Portal& portal = Zone("Portal", {5, 5}).AddComponent<Portal>();
        portal.requiredLevel = c.requiredLevel;
        portal.requiredReincarnation = c.requiredReincarnation;
        portal.destination = engine::Vector2{25, 5};
        TestPlayer& hero = Walker<TestPlayer>("Hero", {1, 1}, true);
        hero._level = c.level;
        hero.Reincarnation = c.reincarnation;
        world.Step();
        WalkTo(hero, {5, 5});
        // Extra frames inside the zone must not add a second refusal; the text comes back after
        // leaving and entering again.
        world.StepFrames(3);
        if (c.warped) {
            EXPECT_EQ(At(hero), (engine::Vector2{25, 5}));
            EXPECT_TRUE(hero.shownTexts.empty());
            // Skips the removal below, which works because this case is the last; one added after
            // it would meet the portal left here.
            continue;
        }
        EXPECT_EQ(At(hero), (engine::Vector2{5, 5}));
        EXPECT_EQ(hero.shownTexts, std::vector<std::string>{"감히 접근할수 없습니다."});
        WalkTo(hero, {1, 1});
        WalkTo(hero, {5, 5});
        EXPECT_EQ(hero.shownTexts.size(), 2u);
        // The next case puts its portal and hero on the same spots, so these have to go first.
        world.scene.Destroy(portal.GetGameObject());
        world.scene.Destroy(hero.GetGameObject());
        world.Step();
    }
}

TEST_F(Areas, ATeleporterMovesOnlyThePlayerObjectItselfNeverAnotherBearingItsName) {
    engine::GameObject& mark = world.scene.CreateObject("Mark");
    mark.GetTransform().SetPosition({25, 5, 0});
    Zone("Teleporter", {5, 5}).AddComponent<Teleporter>().teleportTo = &mark;
    TestPlayer& hero = Walker<TestPlayer>("Hero", {1, 1}, true);
    // Bears the player's name but is no player, so its entering must move neither itself nor the
    // real hero waiting at (1, 1).
    TestEntity& impostor = Walker("Hero", {9, 9}, true);
    world.Step();
    WalkTo(impostor, {5, 5});
    EXPECT_EQ(At(hero), (engine::Vector2{1, 1}));
    EXPECT_EQ(At(impostor), (engine::Vector2{5, 5}));
    WalkTo(hero, {5, 5});
    EXPECT_EQ(At(hero), (engine::Vector2{25, 5}));
}

TEST_F(Areas, ATeleporterWithoutDestinationWarnsForEveryEnteringColliderAndMovesNobody) {
    Zone("Gate", {5, 5}).AddComponent<Teleporter>();
    TestPlayer& hero = Walker<TestPlayer>("Hero", {1, 1}, true);
    world.Step();
    // Capturing starts after the first step, so the log holds what the walks cause: two entries
    // into the gate give two warnings and the way out gives none.
    engine::LogCapture log;
    WalkTo(hero, {5, 5});
    WalkTo(hero, {1, 1});
    WalkTo(hero, {5, 5});
    EXPECT_EQ(At(hero), (engine::Vector2{5, 5}));
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(log.Entries()[0].text, "Teleporter is missing it's teleportTo object.");
    EXPECT_EQ(log.Entries()[0].context, "Gate");
}

// One condition is changed at a time and put back before the next, so each refusal has a single
// cause. The safe-zone flag and zero health are tried on the target and on the attacker in turn.
TEST_F(Areas, NobodyAttacksOrIsAttackedInASafeZoneAndOnlyPlayersMonstersAndPetsAreTargets) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    TestPlayer& other = Spawn<TestPlayer>("Other", {1, 0});
    TestEntity& statue = Spawn("Statue", {2, 0});
    EXPECT_TRUE(hero.VOK_CanAttack(&other));
    EXPECT_FALSE(hero.VOK_CanAttack(nullptr));
    EXPECT_FALSE(hero.VOK_CanAttack(&hero));
    EXPECT_FALSE(hero.VOK_CanAttack(&statue));
    other.inSafeZone = true;
    EXPECT_FALSE(hero.VOK_CanAttack(&other));
    other.inSafeZone = false;
    hero.inSafeZone = true;
    EXPECT_FALSE(hero.VOK_CanAttack(&other));
    hero.inSafeZone = false;
    other._health = 0;
    EXPECT_FALSE(hero.VOK_CanAttack(&other));
    other._health = 10;
    hero._health = 0;
    EXPECT_FALSE(hero.VOK_CanAttack(&other));
}

TEST_F(Areas, RealmsAreAlliedByEqualRealmOrAllyNamesAndATargetWithoutEitherIsNotHostile) {
    const int32_t kingdom = Extensions::GetStableHashCode("Kingdom");
    const int32_t empire = Extensions::GetStableHashCode("Empire");
    const int32_t rebels = Extensions::GetStableHashCode("Rebels");
    struct Case {
        const char* name;
        int32_t realm, ally, targetRealm, targetAlly;
        bool allied, hostile;
    };
    // Realm is compared with realm and ally with ally, so a crosswise match makes no alliance. Two
    // empty allies do not count as equal, as the strangers show. Hostility is not mutual: a target
    // with neither name is left alone, whereas a player without either still finds the rebels
    // hostile.
    const Case cases[] = {
        {"same realm", kingdom, 0, kingdom, 0, true, false},
        {"same ally", kingdom, empire, rebels, empire, true, false},
        {"realm of one is ally of the other", kingdom, empire, empire, kingdom, false, true},
        {"strangers", kingdom, 0, rebels, 0, false, true},
        {"target without either", kingdom, empire, 0, 0, false, false},
        {"self without either", 0, 0, rebels, 0, false, true},
        {"unknown hash sets nothing", 12345, 0, kingdom, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer& self = Spawn<TestPlayer>("Self", {0, 0});
        TestPlayer& target = Spawn<TestPlayer>("Target", {1, 0});
        self.VOK_setRealm(c.realm, c.ally);
        target.VOK_setRealm(c.targetRealm, c.targetAlly);
        EXPECT_EQ(self.VOK_getAlliedRealms(&target), c.allied);
        EXPECT_EQ(self.VOK_getHostileRealms(&target), c.hostile);
        // An unknown hash is dropped and leaves the realm at 0.
        EXPECT_EQ(self.hashRealm, c.realm == 12345 ? 0 : c.realm);
    }
}

}  // namespace
