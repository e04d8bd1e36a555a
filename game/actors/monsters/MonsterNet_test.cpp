#include <gtest/gtest.h>

#include "game/testing/actors/NetWorld.h"
#include "game/testing/content/ScopedNetworkTime.h"

namespace {

TEST(MonsterNet, APlayerWhoseClientDoesNotSeeTheMonsterCannotPullItAndItsIdReachesTheClients) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestMonster& wolf = w.SpawnMonster("Wolf", {3, 0});
    wolf.aggroBehaviour = Entity::AggroBehaviour::SuperAggressive;
    wolf.SetUniqueId("field-wolf-1");
    ASSERT_TRUE(w.Until([&] {
        TestMonster* copy = w.Copy<TestMonster>(w.a, wolf.NetId());
        return copy && copy->UniqueId() == "field-wolf-1";
    }));
    wolf.Hide();
    w.server.RebuildObservers(wolf.Identity(), false);
    ASSERT_TRUE(w.Until([&] { return !w.Copy<TestMonster>(w.a, wolf.NetId()); }));
    wolf.OnAggro(&hero);
    EXPECT_EQ(wolf.target(), nullptr);
    wolf.Show();
    w.server.RebuildObservers(wolf.Identity(), false);
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestMonster>(w.a, wolf.NetId()) != nullptr; }));
    wolf.OnAggro(&hero);
    EXPECT_EQ(wolf.target(), &hero);
    EXPECT_EQ(wolf.mana(), 0);
}

TEST(MonsterNet, AfterItsRespawnTimeADeadMonsterIsBackAtHomeWithFullHealthOnBothClients) {
    NetWorld w;
    // The respawn time counts in network time, which no network manager keeps here.
    ScopedNetworkTime time;
    w.beforeSend = [&] { time.now = w.clock.MonotonicSeconds(); };
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    const engine::Vector2 home = hero.GetTransform().Position().XY();
    TestMonster& wolf = w.SpawnMonster("Wolf", home);
    wolf.moveProbability = 0.0f;
    // Far enough from home that the way back is a jump, not a step.
    const engine::Vector2 away = other.GetTransform().Position().XY();
    wolf.WarpBySkill(wolf, away);
    auto seen = [&](engine::Vector2 at, bool alive) {
        for (engine::net::NetworkClient* client : {&w.a, &w.b}) {
            TestMonster* copy = w.Copy<TestMonster>(*client, wolf.NetId());
            if (!copy || copy->GetTransform().Position().XY() != at || (copy->health() > 0) != alive) return false;
        }
        return true;
    };
    ASSERT_TRUE(w.Until([&] { return seen(away, true); }));
    wolf.SetHealth(0);
    ASSERT_TRUE(w.Until([&] { return seen(away, false); }));
    ASSERT_TRUE(w.Until([&] { return seen(home, true); }));
    EXPECT_EQ(wolf.health(), wolf.healthMax());
    EXPECT_EQ(w.Copy<TestMonster>(w.b, wolf.NetId())->health(), wolf.healthMax());
}

}  // namespace
