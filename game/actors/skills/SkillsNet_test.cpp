/*
 * Checks the skill rules that need real observers, with a server and two clients joined over
 * loopback. Network state arrives with a delay, so the tests wait with Until for client copies to
 * appear or vanish before they cast. The results are then read from the calls recorded on the
 * casting player.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/ScriptedRandom.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"

namespace {

constexpr std::array<int32_t, 9> None{};

const ScriptableSkill& Type(const std::string& name) {
    return *ContentLoader::LoadPath<ScriptableSkill>("Skills/Types/" + name);
}

// The skill rules that depend on who observes whom: two players, each the
// other's observer, over loopback.
class SkillsNet : public ActorContentTest {
public:
    // Holds the server and the clients a and b; created anew for each test, so no players or
    // observers carry over.
    NetWorld w;
};

// Members are compared by their share of health, not by the raw number. Hero comes first in the
// member list and so wins the tie at equal health, while Other wins at 50 of 100.
TEST_F(SkillsNet, TheTargetHealCentresOnTheWeakestNearbyMemberTheFirstOfEqualsWinning) {
    struct Case {
        const char* name;
        std::function<void(TestPlayer&)> setOther;
        std::string centredOn;
    };
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    // Members count only once they observe each other.
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestPlayer>(w.a, other.NetId()) && w.Copy<TestPlayer>(w.b, hero.NetId()); }));
    Party party;
    party.partyId = 5;
    party.members = std::vector<std::string>{"Hero", "Other"};
    hero.party = party;
    for (const Case& c : {Case{"equal", [](TestPlayer& p) { p.SetHealth(100); }, "Hero"},
                          Case{"weaker", [](TestPlayer& p) { p.SetHealth(50); }, "Other"},
                          Case{"no maximum counts as 0 %",
                               [](TestPlayer& p) {
                                   // A maximum of 0 leaves no share to compute; it counts as 0 %,
                                   // below Hero, whatever health Other still has from the case
                                   // before.
                                   p._healthMax = {0, 0};
                               },
                               "Other"}}) {
        SCOPED_TRACE(c.name);
        // Set again on every pass so that a case does not depend on the maximum left by another.
        other._healthMax = {100, 0};
        hero.SetHealth(100);
        c.setOther(other);
        // Calls pile up on the player, so they are cleared to leave only this cast for the counts
        // below.
        hero.sent.clear();
        Type("Prayer").Apply(hero, 1, None);
        std::vector<std::string> effects = hero.SentOf("RpcSpawnEffect");
        ASSERT_EQ(effects.size(), 1u);
        // One effect call per healed entity, naming the centre.
        EXPECT_EQ(effects[0], c.centredOn + " Prayer stay (0,0)");
        EXPECT_EQ(hero.SentOf("AddHpMpAt").size(), 1u);
    }
}

TEST_F(SkillsNet, APlayerCasterDoesNotHitWhatItsClientDoesNotSee) {
    engine::testing::ScriptedRandomScope random;
    random->QueueValue(0.9f).QueueValue(0.9f);
    TestPlayer& hero = w.Join(w.a, "Hero");
    hero.entityCombatRules = true;
    engine::Vector2 at = hero.GetTransform().Position().XY();
    TestEntity& seen = w.SpawnActor("Seen", at + engine::Vector2{1, 0});
    TestEntity& unseen = w.SpawnActor("Unseen", at + engine::Vector2{-1, 0});
    // Both copies must exist on the client first. Otherwise the later wait for the unseen one to
    // be gone would succeed at once and prove nothing.
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestEntity>(w.a, unseen.NetId()) && w.Copy<TestEntity>(w.a, seen.NetId()); }));
    unseen.Hide();
    // Hiding alone is followed by an explicit rebuild of the observers; the cast waits until the
    // client has really dropped its copy.
    w.server.RebuildObservers(unseen.Identity(), false);
    ASSERT_TRUE(w.Until([&] { return !w.Copy<TestEntity>(w.a, unseen.NetId()); }));
    Type("Gravity").Apply(hero, 1, None);
    std::vector<std::string> hits = hero.SentOf("DealDamageAt");
    ASSERT_EQ(hits.size(), 1u);
    // Finding the text at position 0 means the call starts with that name, so the single hit went
    // to the visible actor although both stand 1 unit from the hero.
    EXPECT_EQ(hits[0].rfind("Seen ", 0), 0u);
}

}  // namespace
