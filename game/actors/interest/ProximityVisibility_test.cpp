/*
 * Runs a server with two clients, or a host, and follows what each side sees as actors cross grid
 * cells. The server is asked through observer lists and the grid, the clients through the copies
 * they hold. Server-side visibility changes are bounded by one rebuild, while client copies are
 * awaited with Until, since they follow over the network. Positions are divided by the cell size
 * 10 and rounded, so x 26 and x 33 both give cell 3.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/render/Drawable.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/interest/NetworkProximityGridChecker.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::Vector2;

// Collects the names in a set, so that comparisons do not depend on the order of onlinePlayers.
std::set<std::string> OnlineNames(engine::Scene& scene) {
    std::set<std::string> names;
    for (const auto& [name, player] : ActorWorld::Of(scene).onlinePlayers) names.insert(name);
    return names;
}

// Something the host's client would draw.
class Marker : public engine::render::Drawable {
public:
    // Nothing is drawn; the host test only watches whether the drawable is enabled.
    void Draw(engine::render::DrawContext&) override {}
};

bool Near(Vector2 a, Vector2 b, float within = 0.15f) { return Vector2::Distance(a, b) <= within; }

// A rebuild comes once per second of 0.1 s frames.
constexpr int kOneRebuild = 11;

// Frames until the server-side condition holds (at most a few rebuilds).
int FramesUntil(NetWorld& w, const std::function<bool()>& condition) {
    int frames = 0;
    // The condition is tested before each frame, so one that already holds costs 0 frames; the
    // limit is 55.
    while (!condition() && frames < 5 * kOneRebuild) {
        w.Frame();
        ++frames;
    }
    // 1000 lies far above the bound the tests use, so a timeout fails the caller's check.
    return condition() ? frames : 1000;
}

// The client walks its own player; the server follows the reports.
bool WalkTo(NetWorld& w, engine::net::NetworkClient& client, TestPlayer& player, Vector2 to) {
    // The client must already hold a copy of its player, since the result is dereferenced at once.
    w.Copy<NavMeshAgent2D>(client, player.NetId())->SetDestination(to);
    return w.Until([&] { return Near(player.GetTransform().Position().XY(), to); });
}

class ProximityVisibility : public ::testing::Test {
protected:
    // Declared first because members are built in this order and the players below come from
    // joining this world.
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");    // (8, 2): cell (1, 0)
    TestPlayer& other = w.Join(w.b, "Other");  // (2, 2): cell (0, 0)
};

TEST_F(ProximityVisibility, EachClientSeesWhatStandsInTheCellsAroundItsPlayer) {
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) && w.Copy<TestPlayer>(w.a, other.NetId()); }));
    // The character names travel with the players.
    EXPECT_EQ(w.Copy<TestPlayer>(w.b, hero.NetId())->Name(), "Hero");
    EXPECT_EQ(w.Copy<TestPlayer>(w.a, other.NetId())->Name(), "Other");
    EXPECT_EQ(OnlineNames(w.sceneB), (std::set<std::string>{"Hero", "Other"}));
    EXPECT_EQ(OnlineNames(w.sceneA), (std::set<std::string>{"Hero", "Other"}));

    // 25 and 31 units away, in cell (3, 0): nobody's neighbourhood.
    TestEntity& goblin = w.SpawnActor("Goblin", {33, 2});
    // 25 frames span more than two rebuilds, so an empty observer list is not merely one that has
    // yet to be built.
    for (int frame = 0; frame < 25; ++frame) w.Frame();
    EXPECT_EQ(goblin.Identity().ObserverCount(), 0u);
    EXPECT_EQ(w.Copy<TestEntity>(w.a, goblin.NetId()), nullptr);
    EXPECT_EQ(w.Copy<TestEntity>(w.b, goblin.NetId()), nullptr);

    // Other walks into the goblin's cell: within one rebuild the server shows
    // it the goblin and takes Hero from it; its client follows.
    engine::net::NetworkConnection& toB = *other.ConnectionToClient();
    // x 26 rounds to cell 3, two columns from Hero's cell 1, so the two players lose each other as
    // the goblin appears.
    ASSERT_TRUE(WalkTo(w, w.b, other, {26, 2}));
    EXPECT_LE(FramesUntil(w,
                          [&] {
                              // Each object rebuilds on its own timer, so the three changes may
                              // come in different frames, but all within one interval.
                              return goblin.Identity().IsObservedBy(toB) && !hero.Identity().IsObservedBy(toB) &&
                                     !other.Identity().IsObservedBy(*hero.ConnectionToClient());
                          }),
              kOneRebuild);
    ASSERT_TRUE(w.Until([&] {
        return w.Copy<TestEntity>(w.b, goblin.NetId()) && !w.Copy<TestPlayer>(w.b, hero.NetId()) &&
               !w.Copy<TestPlayer>(w.a, other.NetId());
    }));
    EXPECT_EQ(w.Copy<TestEntity>(w.a, goblin.NetId()), nullptr);
    EXPECT_EQ(OnlineNames(w.sceneB), (std::set<std::string>{"Other"}));
    EXPECT_EQ(OnlineNames(w.sceneA), (std::set<std::string>{"Hero"}));

    // Back home the goblin's copy goes within one rebuild.
    ASSERT_TRUE(WalkTo(w, w.b, other, {2, 2}));
    // At (2, 2) Other is again in cell 0, next to Hero's cell 1 and three away from the goblin's
    // cell 3.
    EXPECT_LE(FramesUntil(w, [&] { return !goblin.Identity().IsObservedBy(toB) && hero.Identity().IsObservedBy(toB); }),
              kOneRebuild);
    ASSERT_TRUE(w.Until([&] {
        return !w.Copy<TestEntity>(w.b, goblin.NetId()) && w.Copy<TestPlayer>(w.b, hero.NetId()) &&
               w.Copy<TestPlayer>(w.a, other.NetId());
    }));
    EXPECT_EQ(OnlineNames(w.sceneB), (std::set<std::string>{"Hero", "Other"}));
}

TEST_F(ProximityVisibility, AHiddenEntityLeavesEveryClientButItsOwnersAndComesBackWhenShown) {
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) != nullptr; }));
    engine::net::NetworkConnection& toB = *other.ConnectionToClient();
    hero.Hide();
    EXPECT_LE(FramesUntil(w, [&] { return !hero.Identity().IsObservedBy(toB); }), kOneRebuild);
    ASSERT_TRUE(w.Until([&] { return !w.Copy<TestPlayer>(w.b, hero.NetId()); }));
    // Another rebuild passes within these 15 frames, and the hidden player must not come back with
    // it.
    for (int frame = 0; frame < 15; ++frame) w.Frame();
    EXPECT_EQ(w.Copy<TestPlayer>(w.b, hero.NetId()), nullptr);
    EXPECT_NE(w.Copy<TestPlayer>(w.a, hero.NetId()), nullptr);  // the owner keeps it

    hero.Show();
    EXPECT_LE(FramesUntil(w, [&] { return hero.Identity().IsObservedBy(toB); }), kOneRebuild);
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) != nullptr; }));
}

TEST_F(ProximityVisibility, APlayersConnectionMovesBetweenCellsAndAnEmptiedCellIsDropped) {
    const Grid2D<engine::net::NetworkConnection*>& grid = ActorWorld::Of(w.serverScene).grid;
    engine::net::NetworkConnection* connection = hero.ConnectionToClient();
    // The second pass returns to cells that were dropped in the first, so it also covers creating
    // them again.
    for (int crossing = 0; crossing < 2; ++crossing) {
        hero.agent->Warp({5.1f, 12.0f});  // cell (1, 1)
        // One frame is enough, because Tick compares the cell every time and does not wait for a
        // rebuild.
        w.Frame();
        EXPECT_EQ(grid.Get({1, 1}).count(connection), 1u);
        EXPECT_FALSE(grid.grid.contains({0, 1}));
        hero.agent->Warp({4.9f, 12.0f});  // cell (0, 1)
        w.Frame();
        EXPECT_EQ(grid.Get({0, 1}).count(connection), 1u);
        EXPECT_FALSE(grid.grid.contains({1, 1}));
    }
    w.server.Destroy(hero.GetGameObject());
    w.Frame();
    // Destroying the player must take its registration along, and with it the cell that it alone
    // held.
    EXPECT_FALSE(grid.grid.contains({0, 1}));
    EXPECT_TRUE(grid.grid.contains({0, 0}));  // Other stays
}

TEST(ProximityVisibilityOnAHost, WhatTheHostsPlayerDoesNotSeeIsNotDrawnThere) {
    NetWorld w(NetWorld::Form::Host);
    TestPlayer& host = w.Join(w.a, "Host");  // (8, 2)
    TestEntity& goblin = w.SpawnActor("Goblin", {12, 2});
    ASSERT_TRUE(w.Until([&] { return goblin.Identity().IsObservedBy(*host.ConnectionToClient()); }));
    // The drawable sits on a child object, so hiding must reach below the goblin itself.
    engine::GameObject& sprite = w.serverScene.CreateObject("Sprite", &goblin.GetGameObject());
    Marker& marker = sprite.AddComponent<Marker>();
    // This goes from cell 1, where the host's player stands, to cell 3, outside its neighbourhood.
    ASSERT_TRUE(goblin.agent->Warp({33, 2}));
    ASSERT_TRUE(w.Until([&] { return !marker.Enabled(); }));
    ASSERT_TRUE(goblin.agent->Warp({12, 2}));
    ASSERT_TRUE(w.Until([&] { return marker.Enabled(); }));
}

}  // namespace
