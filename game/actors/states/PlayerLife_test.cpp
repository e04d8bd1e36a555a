#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/NetWorld.h"

namespace {

class PlayerLife : public CombatWorld {};

// Keeps what its features heard once it is gone.
struct Leaving : TestPlayer {
    static inline std::vector<std::string> heard;
    ~Leaving() override { heard = featureCalls; }
};

TEST_F(PlayerLife, TheServerStartOffersSixEmptySlotsAndProcessesCoinOrdersEveryFiveSeconds) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    ASSERT_EQ(hero.tradeOfferItems.Count(), 6u);
    for (int32_t slot : hero.tradeOfferItems) EXPECT_EQ(slot, -1);
    world.StepSeconds(4.9);
    EXPECT_EQ(hero.featureCalls, std::vector<std::string>{"SetGuildOnline true"});
    world.StepSeconds(10.2);
    EXPECT_EQ(hero.featureCalls, (std::vector<std::string>{"SetGuildOnline true", "ProcessCoinOrders",
                                                           "ProcessCoinOrders", "ProcessCoinOrders"}));
}

TEST_F(PlayerLife, ALeavingPlayerDismissesThePartyItLeadsLeavesAnotherAndGoesOfflineInTheGuild) {
    struct Case {
        const char* name;
        int32_t partyId;
        std::vector<std::string> members;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{"alone", 0, {}, {"SetGuildOnline false"}},
                          Case{"master", 3, {"Hero", "Mate"}, {"PartyDismiss", "SetGuildOnline false"}},
                          Case{"member", 3, {"Mate", "Hero"}, {"PartyLeave", "SetGuildOnline false"}}}) {
        SCOPED_TRACE(c.name);
        Leaving& hero = Spawn<Leaving>("Hero", {0, 0});
        world.Step();
        Party party;
        party.partyId = c.partyId;
        if (!c.members.empty()) party.members = c.members;
        hero.party = party;
        hero.featureCalls.clear();
        world.scene.Destroy(hero.GetGameObject());
        world.Step();
        EXPECT_EQ(Leaving::heard, c.calls);
    }
}

TEST(PlayerLifeNet, AClientRefreshesEveryEquipmentLocationAtItsStartAndEachChangedOne) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    hero.equipment.Add(ItemSlot());
    hero.equipment.Add(ItemSlot());
    TestPlayer& other = w.Join(w.b, "Other");
    TestPlayer* seen = nullptr;
    ASSERT_TRUE(w.Until([&] { return (seen = w.Copy<TestPlayer>(w.b, hero.NetId())) != nullptr; }));
    EXPECT_EQ(seen->featureCalls, (std::vector<std::string>{"RefreshLocation 0", "RefreshLocation 1"}));
    ItemSlot changed;
    changed.amount = 0;
    changed.enchantStat = 2;
    hero.equipment.Set(1, changed);
    ASSERT_TRUE(w.Until([&] { return seen->featureCalls.size() == 3; }));
    EXPECT_EQ(seen->featureCalls.back(), "RefreshLocation 1");
    (void)other;
}

}  // namespace
