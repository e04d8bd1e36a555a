/*
 * Drives the NPC's server tick by hand and checks when it walks, where it goes and when it
 * restocks. Later moves the clock without stepping the world, and the tests then call UpdateServer
 * or a single walk method. Random draws come from a script queued in the order the code asks for
 * them, so a missing, extra or reordered draw shows up as a failure. The last two tests cover the
 * display side and how often an unobserved NPC is ticked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/content/TestNpc.h"

namespace {

// A pedlar at (5, 5) on the island mesh (0..10 x 0..10 and 20..30 x 0..10),
// walking with an agent; the UTC clock is the world's hand-set clock.
class Npcs : public CombatWorld {
public:
    TestNpc* npc = nullptr;

    void SetUp() override {
        CombatWorld::SetUp();
        engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout());
        engine::GameObject& object = world.scene.CreateObject("Pedlar");
        object.GetTransform().SetPosition({5, 5, 0});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        object.AddComponent<NavMeshAgent2D>();
        npc = &object.AddComponent<TestNpc>();
        // The wander radius: from (5, 5), a direction draw of {1, 0} leads to (8, 5).
        npc->moveDistance = 3.0f;
        npc->pedlarShop.isPedlarShop = true;
        // With zero chances a queued draw of 1 refuses each tier, so a restock leaves the list
        // empty.
        npc->pedlarShop.UniqueDropProb = npc->pedlarShop.RareDropProb = npc->pedlarShop.MagicDropProb = 0.0f;
        server.Spawn(object);
    }
    // Appends, so the order of the calls gives the index that destPoint reports.
    void WayPoint(engine::Vector2 at) {
        engine::GameObject& point = world.scene.CreateObject("WayPoint");
        point.GetTransform().SetPosition({at.x, at.y, 0.0f});
        npc->waypoints.emplace_back(&point);
    }
    void Later(double seconds) { world.clock.SetUtcSeconds(world.clock.UtcSeconds() + seconds); }
};

TEST_F(Npcs, AnNpcThatDoesNotWalkNeverLeavesIdleNorRestocks) {
    engine::testing::ScriptedRandomScope random;  // fails on any draw
    npc->IsWalk = false;
    // A waypoint and 100 elapsed seconds would be reason enough to walk if IsWalk were set.
    WayPoint({25, 5});
    npc->pedlarSaleItems.Add("Sword");
    Later(100);
    EXPECT_EQ(npc->UpdateServer(), "IDLE");
    EXPECT_EQ(npc->pedlarSaleItems.Count(), 1u);
    EXPECT_FALSE(npc->CanAttack(npc));
}

TEST_F(Npcs, APlayerNearbyHoldsTheNpcWhichWalksAtTheFirstTickAfterHeLeaves) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {6, 5});
    Later(1);
    // Nothing is queued for the next two ticks, so they also prove that a held NPC draws no
    // numbers.
    engine::testing::ScriptedRandomScope random;
    EXPECT_EQ(npc->UpdateServer(), "IDLE");
    EXPECT_EQ(npc->UpdateServer(), "IDLE");
    // About 6.4 units away, where before he stood 1 unit away.
    hero.GetTransform().SetPosition({9.5f, 9.5f, 0});
    // The walking period, the ratio draw, then the direction. With no waypoints the walk is a
    // random one.
    random->QueueRangeInt(7).QueueValue(0.5f).QueueInsideUnitCircle({1, 0});
    EXPECT_EQ(npc->UpdateServer(), "MOVING");
    EXPECT_TRUE(random->AllConsumed());
    EXPECT_EQ(npc->randomSec, 7);
}

TEST_F(Npcs, WithoutWaypointsItWandersAroundTheFirstPositionItRemembers) {
    Later(1);
    engine::testing::ScriptedRandomScope random;
    random->QueueRangeInt(5).QueueValue(0.5f).QueueInsideUnitCircle({1, 0});
    EXPECT_EQ(npc->UpdateServer(), "MOVING");
    EXPECT_EQ(npc->startPosition, (engine::Vector3{5, 5, 0}));
    EXPECT_EQ(npc->agent->destination(), (engine::Vector2{8, 5}));
    // Later walks keep that centre wherever the NPC stands.
    npc->agent->Warp({2, 2});
    // Only a direction is queued: calling the method directly skips the period and the ratio draw.
    // The centre (5, 5) plus 3 * (0, -1) gives (5, 2); counted from where the NPC stands it would
    // be (2, -1).
    random->QueueInsideUnitCircle({0, -1});
    npc->GotoRandomPoint();
    EXPECT_EQ(npc->agent->destination(), (engine::Vector2{5, 2}));
}

TEST_F(Npcs, WithRatioZeroItHeadsForAWaypointRestockingWhenItChoosesOne) {
    // Both waypoints lie on the other island. The test reads the chosen destination and does not
    // wait for an arrival.
    WayPoint({25, 5});
    WayPoint({22, 8});
    npc->pedlarSaleItems.Add("Old");
    Later(1);
    engine::testing::ScriptedRandomScope random;
    // The period, the ratio draw, the waypoint, then one draw per pedlar tier (all refused).
    random->QueueRangeInt(5).QueueValue(0.5f).QueueRangeInt(1).QueueValue(1).QueueValue(1).QueueValue(1);
    EXPECT_EQ(npc->UpdateServer(), "MOVING");
    EXPECT_TRUE(random->AllConsumed());
    EXPECT_EQ(npc->destPoint, 1);
    EXPECT_TRUE(npc->wayPointMoving);
    EXPECT_EQ(npc->agent->destination(), (engine::Vector2{22, 8}));
    // The old item is gone although no tier gave a new one: restocking empties the list first.
    EXPECT_EQ(npc->pedlarSaleItems.Count(), 0u);
    // Within 10 units of its waypoint it chooses again, and restocks again.
    npc->agent->Warp({22, 8});
    npc->pedlarSaleItems.Add("Old");
    // Called directly, so there is no period or ratio draw, just the waypoint index and the three
    // tiers.
    random->QueueRangeInt(0).QueueValue(1).QueueValue(1).QueueValue(1);
    npc->GotoNextWayPoint();
    EXPECT_EQ(npc->destPoint, 0);
    EXPECT_EQ(npc->agent->destination(), (engine::Vector2{25, 5}));
    EXPECT_EQ(npc->pedlarSaleItems.Count(), 0u);
}

TEST_F(Npcs, AWaypointWalkThatRunsTooLongTurnsRandom) {
    WayPoint({9, 9});
    // A real path and one step are needed, so that the agent is moving when the state is set by
    // hand below.
    npc->agent->SetDestination({1, 1});
    world.Step();
    ASSERT_TRUE(npc->IsMoving());
    npc->_state = "MOVING";
    npc->wayPointMoving = true;
    npc->randomSec = 6;
    npc->lastMoveTime = world.clock.UtcSeconds();
    engine::testing::ScriptedRandomScope random;
    // Exactly the period of 6 seconds is not yet too long; the walk turns random only beyond it,
    // at 6.5.
    Later(6);
    EXPECT_EQ(npc->UpdateServer(), "MOVING");
    EXPECT_TRUE(npc->wayPointMoving);
    Later(0.5);
    // A new period and a direction, with no ratio draw: the overlong walk turns random without a
    // choice.
    random->QueueRangeInt(8).QueueInsideUnitCircle({0, 1});
    EXPECT_EQ(npc->UpdateServer(), "MOVING");
    EXPECT_FALSE(npc->wayPointMoving);
    EXPECT_EQ(npc->randomSec, 8);
    EXPECT_TRUE(random->AllConsumed());
}

}  // namespace

namespace {

TEST_F(Npcs, ItDrawsItsPlayTimesAtCreationAndItsLateTickSetsFlagsFacingAndTheJumpEffect) {
    engine::GameObject& object = world.scene.CreateObject("Seller");
    // Kept inactive while it is put together, so that the creation draws fall inside the scripted
    // scope below.
    object.SetActive(false);
    object.GetTransform().SetPosition({5, 5, 0});
    object.AddComponent<engine::net::NetworkIdentity>();
    auto& animation = object.AddComponent<RecordingAnimationController>();
    TestNpc& seller = object.AddComponent<TestNpc>();
    seller.IsWalk = false;
    seller.defaultLeftDirection = true;
    {
        engine::testing::ScriptedRandomScope random;
        random->QueueRangeFloat(0.45f).QueueRangeFloat(0.55f);
        object.SetActive(true);
        EXPECT_TRUE(random->AllConsumed());
    }
    // One drawn time each for flag 0, idle, and flag 2, moving.
    EXPECT_EQ(animation.playTimes, (std::vector<std::pair<int, float>>{{0, 0.45f}, {2, 0.55f}}));
    EXPECT_EQ(seller.lookDirection, (engine::Vector2{-1, 0}));

    // Nine flags, all but the first set, so that clearing the first eight and sparing the ninth
    // can both be seen.
    animation.States = {false, true, true, true, true, true, true, true, true};
    auto effects = [&] {
        const std::vector<engine::GameObject*> objects = world.scene.Objects();
        return std::count_if(objects.begin(), objects.end(),
                             [](engine::GameObject* o) { return o->Name() == "NPCAppearEffect"; });
    };
    world.Step();
    // Flags 0..7 cleared, IDLE set, the ninth left alone; facing left.
    EXPECT_EQ(animation.States, (std::vector<bool>{true, false, false, false, false, false, false, false, true}));
    EXPECT_EQ(animation.directions.back(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(animation.calls.back(), "OnUpdate");
    // Only a client copy starts from where it stands: this one came from the origin.
    EXPECT_EQ(effects(), 1);
    // Looking straight up counts as not left, so the sprite is turned by 180 degrees.
    seller.lookDirection = {0, 1};
    // A move of 1.9 units in one tick still counts as walking; the 2.1 units below count as a
    // jump.
    object.GetTransform().SetPosition({6.9f, 5, 0});
    world.Step();
    EXPECT_EQ(animation.directions.back(), (engine::Vector3{0, 180, 0}));
    EXPECT_EQ(effects(), 1);
    object.GetTransform().SetPosition({9.0f, 5, 0});
    world.Step();
    EXPECT_EQ(effects(), 2);
}

TEST_F(Npcs, AnNpcNobodyObservesIsStillTickedOnCalls1And302And603) {
    std::vector<int> forced;
    // The calls that tick are 301 apart. 700 calls cover three of them, as the next would be call
    // 904.
    for (int call = 1; call <= 700; ++call)
        if (npc->IsWorthUpdating()) forced.push_back(call);
    EXPECT_EQ(forced, (std::vector<int>{1, 302, 603}));
}

}  // namespace
