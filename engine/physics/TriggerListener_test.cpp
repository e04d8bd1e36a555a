/*
 * Runs small scenes step by step and compares the exact order of trigger reports with an expected
 * journal. Listeners on the objects append a line per callback, and the fixture's Step() clears
 * the journal first, so each comparison covers one step alone. Where a change is expected to
 * report at once, the test clears the journal itself and looks before stepping. The cases cover
 * how pairs begin, go on and end, which colliders may pair at all, what happens when listeners
 * fail or change the scene while being called, and how colliders find their body.
 */
#include "engine/physics/TriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/SteppedScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

using Journal = std::vector<std::string>;

// Writes "<own object>: <callback> <other collider's object>".
class Listener : public Component, public TriggerListener {
public:
    // Keeps a reference, so the journal has to outlive the component.
    explicit Listener(Journal& journal) : journal(journal) {}
    // Optional hook for tests that change the scene from inside an enter callback.
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter2D(Collider2D& other) override { Note("Enter2D", other); }
    void OnTriggerStay2D(Collider2D& other) override { Note("Stay2D", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("Exit2D", other); }
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        journal.push_back(Name() + ": " + what + " " + other.Name());
        // Matches both "Enter2D" and "Enter". The line is already in the journal by now, so
        // whatever the hook causes is written after it.
        if (onEnter && std::string(what).starts_with("Enter")) onEnter(other);
    }
    Journal& journal;
};

// Hears only the start and the end of a pair.
class EnterExit : public Component, public TriggerListener {
public:
    explicit EnterExit(Journal& journal) : journal(journal) {}
    void OnTriggerEnter2D(Collider2D& other) override { journal.push_back(Name() + ": enter " + other.Name()); }
    void OnTriggerExit2D(Collider2D& other) override { journal.push_back(Name() + ": exit " + other.Name()); }

private:
    Journal& journal;
};

// The override is private, yet it is still reached through the public virtual function of
// TriggerListener.
class Thrower : public Component, public TriggerListener {
    void OnTriggerEnter2D(Collider2D&) override { throw std::runtime_error("listener failed"); }
};

// Builds the usual cast around one journal. Every object made with Object() carries a Listener, so
// a side that ought to stay silent would show up in the journal if it were called.
class Triggers : public ::testing::Test {
protected:
    Journal journal;  // outlives the scene, whose teardown still reports exits
    testing::SteppedScene s;

    GameObject& Object(const char* name, Vector2 at) {
        GameObject& o = s.scene.CreateObject(name);
        o.GetTransform().SetPosition(Vector3(at));
        o.AddComponent<Listener>(journal);
        return o;
    }
    // A static trigger box (a safe zone).
    GameObject& Zone(Vector2 at = {0, 0}) {
        // The box is 4 by 4 around its object, so a zone at the origin reaches from -2 to 2 on
        // both axes. It gets no Body2D, which makes it static.
        GameObject& o = Object("Zone", at);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = {4, 4};
        box.isTrigger = true;
        return o;
    }
    // A kinematic actor with a unit box.
    GameObject& Actor(const char* name, Vector2 at) {
        GameObject& o = Object(name, at);
        o.AddComponent<Body2D>();
        o.AddComponent<BoxCollider2D>();
        return o;
    }
    // Returns a copy of what was heard in this step alone; reports sent between two calls are
    // wiped by the clear.
    Journal Step() {
        journal.clear();
        s.Step();
        return journal;
    }
    static void MoveTo(GameObject& o, Vector2 at) { o.GetTransform().SetPosition(Vector3(at)); }
};

// At x = 10 the player's unit box is well clear of the zone's edge at 2; at x = 1 it spans 0.5 to
// 1.5 and lies inside. The trigger's side is expected first in each report.
TEST_F(Triggers, StaticZoneAndKinematicActorEnterStayAndExitOnBothSides) {
    Zone();
    GameObject& player = Actor("Player", {10, 0});
    EXPECT_EQ(Step(), Journal{});
    MoveTo(player, {1, 0});
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone"}));
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone"}));
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone"}));
    MoveTo(player, {10, 0});
    EXPECT_EQ(Step(), (Journal{"Zone: Exit2D Player", "Player: Exit2D Zone"}));
    EXPECT_EQ(Step(), Journal{});
}

// The trigger is the moving side here and is created second, yet it still reports first. At x = 2
// its radius of 3 reaches back to -1, over the wall at the origin; at x = -10 it ends at -7, clear
// of it.
TEST_F(Triggers, KinematicTriggerPassingOverAStaticCollider) {
    GameObject& wall = Object("Wall", {0, 0});
    wall.AddComponent<BoxCollider2D>();
    GameObject& monster = Object("Aggro", {10, 0});
    monster.AddComponent<Body2D>();
    auto& area = monster.AddComponent<CircleCollider2D>();
    area.radius = 3.0f;
    area.isTrigger = true;
    EXPECT_EQ(Step(), Journal{});
    MoveTo(monster, {2, 0});
    EXPECT_EQ(Step(), (Journal{"Aggro: Enter2D Wall", "Wall: Enter2D Aggro"}));
    MoveTo(monster, {-10, 0});
    EXPECT_EQ(Step(), (Journal{"Aggro: Exit2D Wall", "Wall: Exit2D Aggro"}));
}

// The statue stands in the middle of the zone, so only the lack of a body on either side keeps
// them apart. The count checks that no pair is held silently.
TEST_F(Triggers, TwoStaticCollidersNeverReport) {
    Zone();
    Object("Statue", {0, 0}).AddComponent<BoxCollider2D>();
    EXPECT_EQ(Step(), Journal{});
    EXPECT_EQ(PhysicsWorld::Of(s.scene).TriggerPairCount(), 0u);
}

// No step with the player outside comes first: an enter needs an overlap, not a border crossed.
TEST_F(Triggers, ActorCreatedInsideEntersAtTheFirstStep) {
    Zone();
    Actor("Player", {0, 0});
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone"}));
}

// One step holds both the last Stay, heard by both sides, and the exit, heard by the zone alone.
TEST_F(Triggers, DestroyedActorExitsOnceToTheZoneOnly) {
    Zone();
    GameObject& player = Actor("Player", {0, 0});
    Step();
    s.scene.Destroy(player);
    // Still there during its last frame; the exit comes with its destruction.
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone", "Zone: Exit2D Player"}));
    EXPECT_EQ(Step(), Journal{});
    EXPECT_EQ(PhysicsWorld::Of(s.scene).TriggerPairCount(), 0u);
}

// The mirror case: the side left to hear the exit is the plain collider, not the trigger.
TEST_F(Triggers, DestroyedZoneExitsOnceToTheActorOnly) {
    GameObject& zone = Zone();
    Actor("Player", {0, 0});
    Step();
    s.scene.Destroy(zone);
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone", "Player: Exit2D Zone"}));
    EXPECT_EQ(Step(), Journal{});
}

TEST_F(Triggers, DisabledColliderExitsToBothSidesAtOnceAndReentersWhenEnabled) {
    Zone();
    GameObject& player = Actor("Player", {0, 0});
    Step();
    // SetEnabled is checked without a Step() in between, so the enter lines have to be cleared by
    // hand.
    journal.clear();
    auto* box = player.GetComponent<BoxCollider2D>();
    box->SetEnabled(false);
    // Compared before any step: disabling reports the exit within the call, while the enter after
    // enabling again comes with a step.
    EXPECT_EQ(journal, (Journal{"Zone: Exit2D Player", "Player: Exit2D Zone"}));
    EXPECT_EQ(Step(), Journal{});
    box->SetEnabled(true);
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone"}));
}

// The player's listener sits on the object that goes inactive, so unlike with a disabled collider
// only the zone hears the exit.
TEST_F(Triggers, DeactivatedActorExitsToTheZoneAndHearsNothing) {
    Zone();
    GameObject& player = Actor("Player", {0, 0});
    Step();
    journal.clear();
    player.SetActive(false);
    EXPECT_EQ(journal, Journal{"Zone: Exit2D Player"});
    EXPECT_EQ(Step(), Journal{});
    player.SetActive(true);
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone"}));
}

// The player's collider stays enabled and the pair exists, so the zone still hears it. Only the
// player's own listener is off.
TEST_F(Triggers, OnlyEnabledListenersOfTheCollidersOwnObjectsHear) {
    Zone();
    GameObject& player = Actor("Player", {0, 0});
    player.GetComponent<Listener>()->SetEnabled(false);
    Object("Bystander", {0, 0});  // a listener without a collider
    EXPECT_EQ(Step(), Journal{"Zone: Enter2D Player"});
}

// The aggro object has no Body2D of its own and hangs below the monster. Its radius of 3 covers
// both the monster's box and the player at x = 2, so sharing a body is what rules the monster out.
TEST_F(Triggers, CollidersOfOneBodyNeverPair) {
    GameObject& monster = Actor("Monster", {0, 0});
    GameObject& aggro = s.scene.CreateObject("Aggro", &monster);
    // This object does not come from Object(), so it needs its listener added here.
    aggro.AddComponent<Listener>(journal);
    auto& area = aggro.AddComponent<CircleCollider2D>();
    area.radius = 3.0f;
    area.isTrigger = true;
    Actor("Player", {2, 0});
    // The area moves with its monster's body and sees the player, not the monster.
    EXPECT_EQ(Step(), (Journal{"Aggro: Enter2D Player", "Player: Enter2D Aggro"}));
}

// The second trigger has a body, so the pair is not ruled out for being static on both sides; that
// both are triggers is the only reason left.
TEST_F(Triggers, TriggersNeverPairWithTriggers) {
    Zone();
    GameObject& area = Object("Aggro", {0, 0});
    area.AddComponent<Body2D>();
    area.AddComponent<CircleCollider2D>().isTrigger = true;
    EXPECT_EQ(Step(), Journal{});
}

// The trigger decides the form: the player has a 2D collider, yet its listener hears the 3D
// callbacks as well. The sphere's radius of 5 covers the player at x = 3 and ends well short of it
// at x = 9.
TEST_F(Triggers, MappedSphereTriggerReportsThe3DFormsOnBothSides) {
    GameObject& wave = Object("Wave", {0, 0});
    auto& sphere = wave.AddComponent<SphereCollider>();
    sphere.radius = 5.0f;
    sphere.isTrigger = true;
    GameObject& player = Actor("Player", {3, 0});
    EXPECT_EQ(Step(), (Journal{"Wave: Enter Player", "Player: Enter Wave"}));
    EXPECT_EQ(Step(), (Journal{"Wave: Stay Player", "Player: Stay Wave"}));
    MoveTo(player, {9, 0});
    EXPECT_EQ(Step(), (Journal{"Wave: Exit Player", "Player: Exit Wave"}));
}

// The marker's body keeps this from being a pair of static colliders, so the silence comes from
// the 3D kind of its collider.
TEST_F(Triggers, PlanarTriggerDoesNotSeeMapped3DColliders) {
    Zone();
    GameObject& marker = Object("Marker", {0, 0});
    marker.AddComponent<Body2D>();
    marker.AddComponent<SphereCollider>();
    EXPECT_EQ(Step(), Journal{});
}

TEST_F(Triggers, FailingListenerIsLoggedAndOthersStillHear) {
    LogCapture log;
    GameObject& zone = Zone();
    zone.AddComponent<Thrower>();
    // A second Listener on the zone, added after the thrower. Two equal zone lines below mean that
    // both Listeners were called in spite of the exception.
    zone.AddComponent<Listener>(journal);
    Actor("Player", {0, 0});
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Zone: Enter2D Player", "Player: Enter2D Zone"}));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Exception, "listener failed"));
}

// The hook runs while the step's reports are still going out. The ghost's enter after the player's
// exit shows that ending one pair in the middle does not lose the pairs still to be reported.
TEST_F(Triggers, ListenerDisablingTheOtherColliderEndsThePairOnce) {
    GameObject& zone = Zone();
    Actor("Player", {0, 0});
    Actor("Ghost", {1, 0});
    zone.GetComponent<Listener>()->onEnter = [](Collider& other) {
        if (other.Name() == "Player") other.SetEnabled(false);
    };
    // The player hears the enter before the exit it caused.
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone", "Zone: Exit2D Player",
                               "Player: Exit2D Zone", "Zone: Enter2D Ghost", "Ghost: Enter2D Zone"}));
    // The player's collider is still disabled, so only the ghost's pair goes on.
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Ghost", "Ghost: Stay2D Zone"}));
}

// Both actors overlap the zone in the same step, but the first enter switches the zone's collider
// off. The ghost's pair ends before its enter was sent, so neither an enter nor an exit names the
// ghost.
TEST_F(Triggers, ListenerDisablingTheTriggerSilencesPairsNobodyHeardEnter) {
    GameObject& zone = Zone();
    Actor("Player", {0, 0});
    Actor("Ghost", {1, 0});
    zone.GetComponent<Listener>()->onEnter = [&](Collider&) { zone.GetComponent<BoxCollider2D>()->SetEnabled(false); };
    EXPECT_EQ(Step(),
              (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone", "Zone: Exit2D Player", "Player: Exit2D Zone"}));
    EXPECT_EQ(Step(), Journal{});
}

// Every way a pair can end gives one exit, to the sides still there, and then silence.
TEST_F(Triggers, EveryRemovalExitsOnce) {
    // One way to end a pair: `end` is applied once the pair has entered, and `exits` is what must
    // be heard from then on, Stay lines left out.
    struct Case {
        const char* name;
        std::function<void(GameObject& player, testing::SteppedScene& s)> end;
        Journal exits;
    };
    // Both sides hear the exit while both objects stay active, even if the collider itself is
    // gone. A deactivated or destroyed player leaves only the zone to hear it.
    const Journal both{"Zone: Exit2D Player", "Player: Exit2D Zone"};
    const Journal zoneOnly{"Zone: Exit2D Player"};
    const std::vector<Case> cases = {
        {"collider disabled", [](GameObject& p, auto&) { p.GetComponent<BoxCollider2D>()->SetEnabled(false); }, both},
        {"object deactivated", [](GameObject& p, auto&) { p.SetActive(false); }, zoneOnly},
        {"object destroyed", [](GameObject& p, auto& s) { s.scene.Destroy(p); }, zoneOnly},
        {"collider destroyed", [](GameObject& p, auto& s) { s.scene.Destroy(*p.GetComponent<BoxCollider2D>()); }, both},
        {"shape unusable",
         [](GameObject& p, auto&) {
             // The collider stays enabled, but a box without extent gives no usable shape, and
             // that alone must end the pair.
             p.GetComponent<BoxCollider2D>()->size = {0, 0};
         },
         both},
        {"object scaled to nothing",
         [](GameObject& p, auto&) {
             p.GetTransform().SetLocalScale({0, 0, 1});
         },
         both},
        {"body disabled, both static", [](GameObject& p, auto&) { p.GetComponent<Body2D>()->SetEnabled(false); }, both},
        {"layer changed", [](GameObject& p, auto&) { p.SetLayer(5); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal heard;  // outlives the scene, whose teardown still reports exits
        // Each case gets a scene and journal of its own in place of the fixture's, so nothing left
        // from one ending reaches the next.
        testing::SteppedScene scene;
        auto listen = [&](GameObject& o) { o.AddComponent<Listener>(heard); };
        GameObject& zone = scene.scene.CreateObject("Zone");
        listen(zone);
        auto& box = zone.AddComponent<BoxCollider2D>();
        box.size = {4, 4};
        box.isTrigger = true;
        GameObject& player = scene.scene.CreateObject("Player");
        listen(player);
        player.AddComponent<Body2D>();
        player.AddComponent<BoxCollider2D>();
        scene.Step();
        // Without this enter an empty list of exits would prove nothing. ASSERT leaves the whole
        // test, so the cases after a failing one do not run.
        ASSERT_EQ(heard, (Journal{"Zone: Enter2D Player", "Player: Enter2D Zone"}));
        LogCapture log;
        heard.clear();
        c.end(player, scene);
        // The first step carries out endings that wait for one, such as a destroyed object; the
        // second would show an exit sent twice.
        scene.Step();
        scene.Step();
        // Pairs that go on stay; the rest exit once, whatever the step they end in.
        std::erase_if(heard, [](const std::string& line) { return line.find("Stay2D") != std::string::npos; });
        // For the changed layer the expected list is empty: the pair goes on, with no exit and no
        // second enter.
        EXPECT_EQ(heard, c.exits);
    }
}

// The zones span -2 to 2 and 1 to 5, so the player's box from 1 to 2 lies in both. At x = 4 it
// spans 3.5 to 4.5 and only the second is left. The two pairs are independent: one exits in the
// same step in which the other stays.
TEST_F(Triggers, LeavingOneOfTwoOverlappingZones) {
    GameObject& first = Zone({0, 0});
    first.SetName("First");
    GameObject& second = Zone({3, 0});
    second.SetName("Second");
    GameObject& player = Actor("Player", {1.5f, 0});
    EXPECT_EQ(Step(), (Journal{"First: Enter2D Player", "Player: Enter2D First", "Second: Enter2D Player",
                               "Player: Enter2D Second"}));
    MoveTo(player, {4, 0});
    EXPECT_EQ(Step(), (Journal{"First: Exit2D Player", "Player: Exit2D First", "Second: Stay2D Player",
                               "Player: Stay2D Second"}));
}

// The area's radius of 5 reaches the player, the monster and the wall, and it has a body, so the
// layer table alone decides who pairs.
TEST_F(Triggers, LayersSetNotToCollideNeverPair) {
    LayerTable& layers = PhysicsWorld::Of(s.scene).Layers();
    constexpr int kPlayer = 8, kMonster = 9, kAggro = 10, kWall = 12;
    layers.SetLayersCollide(kAggro, kMonster, false);
    layers.SetLayersCollide(kWall, kAggro, false);
    // The arguments are swapped against the call above: setting one order has to hold for the
    // other.
    EXPECT_FALSE(layers.LayersCollide(kMonster, kAggro));  // both ways
    EXPECT_TRUE(layers.LayersCollide(kAggro, kPlayer));
    // Layer 32 is out of range and has to be refused with an exception.
    EXPECT_THROW(layers.SetLayersCollide(32, 0, false), std::out_of_range);

    GameObject& aggro = Object("Aggro", {0, 0});
    aggro.SetLayer(kAggro);
    aggro.AddComponent<Body2D>();
    auto& area = aggro.AddComponent<CircleCollider2D>();
    area.radius = 5.0f;
    area.isTrigger = true;
    Actor("Player", {1, 0}).SetLayer(kPlayer);
    Actor("Monster", {-1, 0}).SetLayer(kMonster);
    Object("Wall", {0, 1}).AddComponent<BoxCollider2D>();
    s.scene.Find("Wall")->SetLayer(kWall);
    EXPECT_EQ(Step(), (Journal{"Aggro: Enter2D Player", "Player: Enter2D Aggro"}));
    // Allowed again, the monster pairs from the next step.
    layers.SetLayersCollide(kAggro, kMonster, true);
    // Nothing has moved since the last step; the changed table is enough to start the monster's
    // pair. The wall stays silent because its own setting still forbids it.
    EXPECT_EQ(Step(), (Journal{"Aggro: Stay2D Player", "Player: Stay2D Aggro", "Aggro: Enter2D Monster",
                               "Monster: Enter2D Aggro"}));
}

// Listeners are picked up while a pair is already going on: one that joins late gets no enter for
// it, but does get the later Stay and Exit reports.
TEST_F(Triggers, ListenersAddedOrRemovedDuringAPairHearFromThenOn) {
    Zone();
    GameObject& player = Actor("Player", {0, 0});
    Step();
    auto& late = player.AddComponent<EnterExit>(journal);
    auto& second = player.AddComponent<Listener>(journal);
    // The player now has two Listeners, hence two equal lines. The EnterExit adds none, since it
    // does not override Stay.
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone", "Player: Stay2D Zone"}));
    s.scene.Destroy(second);  // at the end of the frame
    // The removed listener may still be called in this step, so its journal is not compared; the
    // next one is.
    Step();
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone"}));
    // One that wants no Stay still hears the end.
    MoveTo(player, {10, 0});
    EXPECT_EQ(Step(), (Journal{"Zone: Exit2D Player", "Player: Exit2D Zone", "Player: exit Zone"}));
    EXPECT_TRUE(late.Enabled());
}

// The crate never moves in the first half. Whether it pairs with the static zone follows from its
// body alone: none, enabled, then disabled, which counts as static again. Destroying the disabled
// body changes nothing more.
TEST_F(Triggers, BodyAddedOrDisabledLaterChangesHowTheColliderPairs) {
    Zone();
    GameObject& crate = Object("Crate", {0, 0});
    crate.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Step(), Journal{});  // two static colliders
    auto& body = crate.AddComponent<Body2D>();
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Crate", "Crate: Enter2D Zone"}));
    body.SetEnabled(false);
    EXPECT_EQ(Step(), (Journal{"Zone: Exit2D Crate", "Crate: Exit2D Zone"}));
    s.scene.Destroy(body);
    EXPECT_EQ(Step(), Journal{});
    // Under a parent with a body it belongs to that body, even when a query
    // syncs the move before the step.
    GameObject& cart = Actor("Cart", {20, 0});
    crate.SetParent(&cart);
    EXPECT_EQ(PhysicsWorld::Of(s.scene).OverlapCircleCount({0, 0}, 0.1f, LayerTable::kAllLayers), 1);
    // The cart stands at x = 20, far outside the zone, but its body is enough to let the crate at
    // the origin pair.
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Crate", "Crate: Enter2D Zone"}));
}

// Built without Object(), whose Listener overrides Stay and would keep the pair heard from the
// start.
TEST_F(Triggers, APairNobodyHearsStayingIsHeardAgainOnceAListenerThatWantsStayComesToEitherSide) {
    GameObject& zone = s.scene.CreateObject("Zone");
    zone.AddComponent<EnterExit>(journal);
    auto& box = zone.AddComponent<BoxCollider2D>();
    box.size = {4, 4};
    box.isTrigger = true;
    GameObject& player = s.scene.CreateObject("Player");
    player.AddComponent<EnterExit>(journal);
    player.AddComponent<Body2D>();
    player.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Step(), (Journal{"Zone: enter Player", "Player: enter Zone"}));
    EXPECT_EQ(Step(), Journal{});
    // The first Stay went out in the step before and reached only the default bodies, which clear
    // their flags. This step runs with nobody asking for Stay, the state the new listener has to
    // end.
    EXPECT_EQ(Step(), Journal{});
    player.AddComponent<Listener>(journal);
    // Only the newcomer hears Stay, and it gets no enter for a pair that began before it came.
    EXPECT_EQ(Step(), (Journal{"Player: Stay2D Zone"}));
    zone.AddComponent<Listener>(journal);
    EXPECT_EQ(Step(), (Journal{"Zone: Stay2D Player", "Player: Stay2D Zone"}));
    MoveTo(player, {10, 0});
    // Within one side the listeners are called in the order they were added, EnterExit before
    // Listener.
    EXPECT_EQ(Step(),
              (Journal{"Zone: exit Player", "Zone: Exit2D Player", "Player: exit Zone", "Player: Exit2D Zone"}));
}

// The walkers have bodies and colliders but lie outside the cart's tree, so a search over all
// colliders would raise the counter by more than one. The crate sits two levels below the cart,
// with a rack without a body in between.
TEST_F(Triggers, ABodyComingOrGoingSendsOnlyTheCollidersBelowItToLookForTheirBody) {
    Zone();
    for (float x : {30.0f, 40.0f, 50.0f}) Actor("Walker", {x, 0});
    GameObject& cart = s.scene.CreateObject("Cart");
    GameObject& rack = s.scene.CreateObject("Rack", &cart);
    GameObject& crate = s.scene.CreateObject("Crate", &rack);
    crate.AddComponent<Listener>(journal);
    crate.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Step(), Journal{});  // static against static
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    // Read after the first step, so the searches made when the colliders were set up are not
    // counted.
    const uint64_t before = physics.BodyLookups();
    auto& body = cart.AddComponent<Body2D>();
    EXPECT_EQ(Step(), (Journal{"Zone: Enter2D Crate", "Crate: Enter2D Zone"}));
    EXPECT_EQ(physics.BodyLookups(), before + 1);  // the crate's collider alone
    body.SetEnabled(false);
    EXPECT_EQ(Step(), (Journal{"Zone: Exit2D Crate", "Crate: Exit2D Zone"}));
    EXPECT_EQ(physics.BodyLookups(), before + 2);
    // A body that goes together with its own collider leaves nobody to search again, so the
    // counter must not rise.
    s.scene.Destroy(*s.scene.Find("Walker"));  // takes its body and collider along
    Step();
    s.Step();
    EXPECT_EQ(physics.BodyLookups(), before + 2);
}

// The crate has two colliders and moves three times, yet one warning is expected for the object.
// The rock stands still and the player moves with a body, so neither may add to the count.
TEST_F(Triggers, ColliderMovingWithoutABodyIsWarnedAboutOncePerObject) {
    LogCapture log;
    Zone();
    GameObject& crate = Object("Crate", {10, 0});
    crate.AddComponent<BoxCollider2D>();
    crate.AddComponent<CircleCollider2D>();
    GameObject& rock = Object("Rock", {20, 0});
    rock.AddComponent<BoxCollider2D>();
    Actor("Player", {-10, 0});
    Step();
    for (float x : {1.0f, 2.0f, 0.0f}) {
        MoveTo(crate, {x, 0});
        MoveTo(*s.scene.Find("Player"), {x + 10, 0});
        Step();
    }
    // The count covers the whole test, since the capture starts before the objects are made.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "BoxCollider2D on 'Crate' moves without a Body2D: it counts as static, so static "
                             "triggers never see it; give its object a kinematic Body2D"));
}

}  // namespace
}  // namespace engine::physics
