#include <gtest/gtest.h>

#include "game/testing/actors/NetWorld.h"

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

}  // namespace
