#include <gtest/gtest.h>

#include "engine/core/Vector2.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::Vector2;

Vector2 At(const engine::Component& c) { return c.GetTransform().Position().XY(); }

// The real warp, not the test player's recording one.
void Warp(TestPlayer& player, Vector2 to) { player.Player::VOK_Warp(to); }

TEST(PlayerWarp, TheServersWarpMovesThePlayerAtOnceAndItsOwnerSeesItThere) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.a, hero.NetId()) != nullptr; }));
    const Vector2 to{1.0f, 2.0f};
    Warp(hero, to);
    EXPECT_LE(Vector2::Distance(At(hero), to), 0.01f);
    EXPECT_FALSE(hero.agent->hasPath());
    EXPECT_TRUE(w.Until([&] { return Vector2::Distance(At(*w.Copy<TestPlayer>(w.a, hero.NetId())), to) <= 0.01f; }));

    // Off the mesh (inside the wall): nowhere to stand, so it stays.
    Warp(hero, {-3.0f, 2.0f});
    EXPECT_LE(Vector2::Distance(At(hero), to), 0.01f);
}

}  // namespace
