/*
 * Checks on a networked player that poison stops at 1 health while the notice sent to that player
 * carries the unreduced amount.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/testing/actors/NetWorld.h"

namespace {

TEST(CombatNet, PoisonLeavesAPlayerAtOneAndShowsItTheFullAmount) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    hero._healthRecoveryRate = {-40.0f, 0.0f};
    hero.SetHealth(30);
    hero.Recover();
    EXPECT_EQ(hero.health(), 1);
    // The double space encloses an empty skill name; 40 is shown although only 29 health was lost.
    EXPECT_EQ(hero.SentOf("TargetOnDamageReceived"), std::vector<std::string>{"Hero  40 0 7 7 0 1"});
}

}  // namespace
