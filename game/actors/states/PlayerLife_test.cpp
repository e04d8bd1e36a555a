/*
 * Checks what a player does when it starts, leaves and changes equipment. TestPlayer records the
 * feature steps in featureCalls, so most tests compare that list with the expected calls. Where
 * the real step is wanted, the test calls it with the Player:: qualifier, which bypasses the
 * override. CombatWorld gives the server-side tests one stepped world, and NetWorld joins separate
 * clients for the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/actors/ActorWorld.h"
#include "game/client/services/SubAnimation.h"
#include "game/content/ContentLoader.h"
#include "game/content/EquipmentItem.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/NetWorld.h"

namespace {

class PlayerLife : public CombatWorld {};

// Keeps what its features heard once it is gone.
struct Leaving : TestPlayer {
    // Static, because the player itself no longer exists when the test reads the list.
    static inline std::vector<std::string> heard;
    ~Leaving() override { heard = featureCalls; }
};

TEST_F(PlayerLife, TheServerStartOffersSixEmptySlotsAndProcessesCoinOrdersEveryFiveSeconds) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    ASSERT_EQ(hero.tradeOfferItems.Count(), 6u);
    for (int32_t slot : hero.tradeOfferItems) EXPECT_EQ(slot, -1);
    // Just short of the first five-second mark: only the guild report from Start has been made.
    world.StepSeconds(4.9);
    EXPECT_EQ(hero.featureCalls, std::vector<std::string>{"SetGuildOnline true"});
    // The clock is now at 15.1 seconds, past the marks at 5, 10 and 15, hence three runs.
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
    // The position in the list decides: Hero as first member leads the party and dismisses it,
    // Hero as second only leaves. The first case has no member list and so no party.
    for (const Case& c : {Case{"alone", 0, {}, {"SetGuildOnline false"}},
                          Case{"master", 3, {"Hero", "Mate"}, {"PartyDismiss", "SetGuildOnline false"}},
                          Case{"member", 3, {"Mate", "Hero"}, {"PartyLeave", "SetGuildOnline false"}}}) {
        SCOPED_TRACE(c.name);
        Leaving& hero = Spawn<Leaving>("Hero", {0, 0});
        // Lets the player start, so that clearing the list afterwards leaves only the calls made
        // on leaving.
        world.Step();
        Party party;
        party.partyId = c.partyId;
        if (!c.members.empty()) party.members = c.members;
        hero.party = party;
        hero.featureCalls.clear();
        world.scene.Destroy(hero.GetGameObject());
        // The list is read after this step, when the destructor has filled it.
        world.Step();
        EXPECT_EQ(Leaving::heard, c.calls);
    }
}

TEST_F(PlayerLife, APlayerDestroyedAfterItsServerStoppedTellsNoTableAndWarnsOfNothing) {
    Leaving& hero = Spawn<Leaving>("Hero", {0, 0});
    world.Step();
    Party party;
    party.partyId = 3;
    party.members = std::vector<std::string>{"Hero", "Mate"};
    hero.party = party;
    hero.featureCalls.clear();
    engine::LogCapture log;
    // Stopped before the player is destroyed. OnDestroy then finds no active server and skips the
    // party and guild steps, though Hero leads a party.
    server.Stop();
    world.scene.Destroy(hero.GetGameObject());
    world.Step();
    EXPECT_EQ(Leaving::heard, std::vector<std::string>{});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(PlayerLife, ThePartyGuildAndCoinStepsReachTheWorldsTablesWithTheirArguments) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    hero._level = 7;
    hero.CharNo = 42;
    ActorWorld& tables = ActorWorld::Of(world.scene);
    std::vector<std::string> heard;
    tables.leaveParty = [&](int32_t id, const std::string& name) {
        heard.push_back("leave " + std::to_string(id) + name);
    };
    tables.dismissParty = [&](int32_t id, const std::string& name) {
        heard.push_back("dismiss " + std::to_string(id) + name);
    };
    tables.setGuildOnline = [&](const std::string& guild, const std::string& name, int32_t level, bool online) {
        heard.push_back("guild " + guild + name + std::to_string(level) + (online ? "+" : "-"));
    };
    std::vector<int64_t> orders{100, 50};
    tables.grabCoinOrders = [&](int64_t charNo) {
        heard.push_back("orders " + std::to_string(charNo));
        // Hands the orders out once and leaves the list empty, as a store does that has paid them.
        return std::exchange(orders, {});
    };
    Party party;
    party.partyId = 5;
    hero.party = party;
    // The qualified call runs the real step, which passes the party's id and the player's name to
    // the table.
    hero.Player::PartyLeave();
    hero.Player::PartyDismiss();
    hero.Player::SetGuildOnline(true);  // in no guild: nothing
    hero.guild.name = "  ";
    hero.Player::SetGuildOnline(true);  // a blank name is no guild
    hero.guild.name = "Sky";
    hero.Player::SetGuildOnline(false);
    engine::LogCapture log;
    // The world has no hasCoinOrders here, so the orders are grabbed directly without asking
    // first.
    hero.Player::ProcessCoinOrders();
    hero.Player::ProcessCoinOrders();  // nothing pending: nothing credited
    EXPECT_EQ(heard,
              (std::vector<std::string>{"leave 5Hero", "dismiss 5Hero", "guild SkyHero7-", "orders 42", "orders 42"}));
    // 100 + 50, credited by the first call alone.
    EXPECT_EQ(hero.coins, 150);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Processed order for: Hero;100"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Processed order for: Hero;50"));
}

// A sprite layer that only holds what it is given.
struct Layer : SubAnimation {
    void ChangeSprite(int) override {}
    void SetAlpha(float) override {}
};

TEST_F(PlayerLife, AnEquipmentLocationShowsTheWornItemsSpritesAndNoneWhenTheSlotEmpties) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
    engine::GameObject& body = world.scene.CreateObject("Body", &hero.GetGameObject());
    engine::GameObject& head = world.scene.CreateObject("Head", &body);
    Layer& layer = head.AddComponent<Layer>();
    const auto* cap =
        dynamic_cast<const EquipmentItem*>(ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Cap"));
    ASSERT_TRUE(cap && cap->scriptableSprites);
    // Three entries, of which only the second can work: the first path leads to no object and the
    // third has no category.
    hero.equipmentInfo = {{"Weapon", "Body/Nowhere", {}}, {"Head", "Body/Head", {}}, {"", "Body/Head", {}}};
    for (int i = 0; i < 3; ++i) hero.equipment.Add(ItemSlot(Item(*cap), std::nullopt, 0, 0, 0.0f, 1, 0, false, false));
    hero.Player::RefreshLocation(0);  // no such layer
    hero.Player::RefreshLocation(2);  // no category
    hero.Player::RefreshLocation(9);  // no such slot
    // The head layer is still untouched, although the third entry points at it.
    EXPECT_EQ(layer.spritesToAnimate, nullptr);
    hero.Player::RefreshLocation(1);
    EXPECT_EQ(layer.spritesToAnimate, cap->scriptableSprites);
    ItemSlot emptied = hero.equipment[1];
    // The slot keeps its item and only the amount drops to 0, which is enough to count as empty.
    emptied.amount = 0;
    hero.equipment.Set(1, emptied);
    hero.Player::RefreshLocation(1);
    EXPECT_EQ(layer.spritesToAnimate, nullptr);
}

TEST(PlayerLifeNet, AClientRefreshesEveryEquipmentLocationAtItsStartAndEachChangedOne) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    // Both slots exist before the second client joins, so its copy of Hero has them when it
    // starts.
    hero.equipment.Add(ItemSlot());
    hero.equipment.Add(ItemSlot());
    TestPlayer& other = w.Join(w.b, "Other");
    TestPlayer* seen = nullptr;
    // The copy reaches the other client only after some network traffic, so the test waits for it.
    ASSERT_TRUE(w.Until([&] { return (seen = w.Copy<TestPlayer>(w.b, hero.NetId())) != nullptr; }));
    // One refresh per slot from OnStartClient, and no extra ones from the list's callback.
    EXPECT_EQ(seen->featureCalls, (std::vector<std::string>{"RefreshLocation 0", "RefreshLocation 1"}));
    ItemSlot changed;
    changed.amount = 0;
    // Makes the slot differ from the one it replaces while it stays empty.
    changed.enchantStat = 2;
    hero.equipment.Set(1, changed);
    // The third call comes from the equipment callback, which refreshes just the changed index.
    ASSERT_TRUE(w.Until([&] { return seen->featureCalls.size() == 3; }));
    EXPECT_EQ(seen->featureCalls.back(), "RefreshLocation 1");
    (void)other;
}

}  // namespace
