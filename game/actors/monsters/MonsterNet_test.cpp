/*
 * Runs monsters on a server with two connected clients and checks what reaches the client copies.
 * Commands, movement and health travel through NetWorld, so the tests poll with Until instead of
 * expecting a result in the same frame. The server objects are driven directly and the copies are
 * looked up by net id. Cases that depend on cast or respawn times also tie the network time to the
 * world's clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/areas/AggroArea.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingDamageEffectController.h"
#include "game/testing/content/ScopedNetworkTime.h"

namespace {

// Hero on client a, Other on client b, both seeing a super-aggressive wolf
// that bites from 1.5 units and notices what comes within 4 of it.
class MonsterAggroNet : public ActorContentTest {
public:
    std::unique_ptr<NetWorld> w;
    std::unique_ptr<ScopedNetworkTime> time;
    TestPlayer* hero = nullptr;
    TestMonster* wolf = nullptr;
    engine::Vector2 home;

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        // Casts count in network time, which no network manager keeps here.
        time = std::make_unique<ScopedNetworkTime>();
        // Network time follows the world's clock from here on; without it cast end times would not
        // be reached. The callback writes through time, so that object has to outlive the world.
        w->beforeSend = [this] { time->now = w->clock.MonotonicSeconds(); };
        hero = &w->Join(w->a, "Hero");
        w->Join(w->b, "Other");
        hero->SetHealth(100);
        // Home lies 8 units from the hero, twice the area's radius, so the hero starts outside and
        // has to walk in.
        home = hero->GetTransform().Position().XY() + engine::Vector2{0.0f, 8.0f};
        wolf = &w->SpawnMonster("Wolf", home);
        // Without random walks, a wolf seen away from home has moved because of the chase.
        wolf->moveProbability = 0.0f;
        wolf->aggroBehaviour = Entity::AggroBehaviour::SuperAggressive;
        wolf->_pysicalDamage = {10, 0};
        wolf->skills.Add(Skill(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Types/Bite")));
        // As a child of the wolf the area travels with it, so it stays centred during the chase.
        engine::GameObject& area = w->serverScene.CreateObject("Aggro", &wolf->GetGameObject());
        // A body of its own: the players' colliders have none, and two bodiless colliders never meet.
        area.AddComponent<engine::physics::Body2D>();
        auto& circle = area.AddComponent<engine::physics::CircleCollider2D>();
        circle.radius = 4.0f;
        circle.isTrigger = true;
        area.AddComponent<AggroArea>().owner = wolf;
    }
    void TearDown() override {
        // The world goes first because its beforeSend callback uses time.
        w.reset();
        time.reset();
        ActorContentTest::TearDown();
    }
    // The hero as client a sees it. The copy is dereferenced unchecked, so it must have arrived
    // before the first call.
    TestPlayer& Mine() const { return *w->Copy<TestPlayer>(w->a, hero->NetId()); }
    // A copy that has not arrived counts as a failed condition and not as an error, which lets
    // Until poll this from the first frame.
    template <class T>
    bool OnBoth(uint32_t netId, const std::function<bool(T&)>& holds) const {
        for (engine::net::NetworkClient* client : {&w->a, &w->b}) {
            T* copy = w->Copy<T>(*client, netId);
            if (!copy || !holds(*copy)) return false;
        }
        return true;
    }
};

TEST_F(MonsterAggroNet, APlayerWalkingIntoTheAreaIsChasedAndBittenOnBothClientsWithNumbersWhileItsSwitchIsOn) {
    ASSERT_TRUE(w->Until([&] {
        return OnBoth<TestMonster>(wolf->NetId(), [](TestMonster&) { return true; }) &&
               OnBoth<TestPlayer>(hero->NetId(), [](TestPlayer& seen) { return seen.health() == 100; });
    }));
    RecordingDamageEffectController& numbers = Mine().GetGameObject().AddComponent<RecordingDamageEffectController>();
    Mine().damageEffectController = &numbers;
    Mine().CmdEffectOnOff(false);
    // The switch is sent as a command, so the server's value has to change before the fight
    // starts; otherwise an early bite could still show a number.
    ASSERT_TRUE(w->Until([&] { return !hero->EffectOnOff; }));
    EXPECT_EQ(wolf->target(), nullptr);

    // Into the area, to a point out of the bite's reach.
    Mine().agent->SetDestination(home + engine::Vector2{0.0f, -3.5f});
    // The stop at 3.5 units is inside the radius of 4 but beyond the 1.5 bite, so the wolf has to
    // close the gap itself.
    ASSERT_TRUE(w->Until([&] { return wolf->target() == hero; }));
    ASSERT_TRUE(w->Until([&] {
        return OnBoth<TestMonster>(wolf->NetId(), [&](TestMonster& seen) {
            return seen.state() == "MOVING" && seen.GetTransform().Position().XY() != home;
        });
    }));
    ASSERT_TRUE(w->Until(
        [&] { return OnBoth<TestPlayer>(hero->NetId(), [](TestPlayer& seen) { return seen.health() < 100; }); }));
    EXPECT_FALSE(wolf->SentOf("RpcSkillCastStarted").empty());
    EXPECT_LT(hero->health(), 100);
    // Health has dropped by now, so zero hits shows that the switch held the numbers back and not
    // that no bite landed.
    EXPECT_EQ(numbers.hits, 0);

    Mine().CmdEffectOnOff(true);
    // The hero stays in reach, so later bites supply the numbers once the switch is back on.
    ASSERT_TRUE(w->Until([&] { return numbers.hits > 0; }));
    EXPECT_TRUE(w->a.IsConnected());
}

// Hides the wolf from the client and shows it again, calling OnAggro directly each time, so
// visibility is the one condition that differs between the two calls.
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
    // The copy must be gone before the pull is tried, because OnAggro asks whether the player sees
    // this net id.
    ASSERT_TRUE(w.Until([&] { return !w.Copy<TestMonster>(w.a, wolf.NetId()); }));
    wolf.OnAggro(&hero);
    EXPECT_EQ(wolf.target(), nullptr);
    wolf.Show();
    w.server.RebuildObservers(wolf.Identity(), false);
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestMonster>(w.a, wolf.NetId()) != nullptr; }));
    wolf.OnAggro(&hero);
    EXPECT_EQ(wolf.target(), &hero);
    // This was a first target at full health, the case in which OnAggro empties the mana.
    EXPECT_EQ(wolf.mana(), 0);
}

TEST(MonsterNet, AMinionNobodySeesKeepsNoRuleUntilSomeoneDoes) {
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    // Two grid cells from the hero: no observer.
    TestMonster& master = w.SpawnMonster("Master", {35, 25});
    TestMonster& minion = w.SpawnMonster("Minion", {33, 25});
    for (TestMonster* wolf : {&master, &minion}) wolf->moveProbability = 0.0f;
    minion.myMaster = &master.GetGameObject();
    minion.boundToMaster = true;
    master.SetHealth(0);
    for (int i = 0; i < 30; ++i) w.Frame();
    ASSERT_EQ(minion.Identity().ObserverCount(), 0u);
    // The master is dead, yet the bound minion lives: without an observer LateTick returns before
    // it reaches MinionOptionRun.
    EXPECT_GT(minion.health(), 0);
    // Landing 2 units from the hero gives the minion an observer, and the pending rule then takes
    // effect.
    minion.WarpBySkill(minion, hero.GetTransform().Position().XY() + engine::Vector2{2.0f, 0.0f});
    ASSERT_TRUE(w.Until([&] { return minion.health() == 0; }));
    EXPECT_GT(minion.Identity().ObserverCount(), 0u);
}

TEST(MonsterNet, AfterItsRespawnTimeADeadMonsterIsBackAtHomeWithFullHealthOnBothClients) {
    NetWorld w;
    // The respawn time counts in network time, which no network manager keeps here.
    ScopedNetworkTime time;
    w.beforeSend = [&] { time.now = w.clock.MonotonicSeconds(); };
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    const engine::Vector2 home = hero.GetTransform().Position().XY();
    // The spawn point becomes home, so the wolf has to be warped off it for the return to be
    // visible.
    TestMonster& wolf = w.SpawnMonster("Wolf", home);
    wolf.moveProbability = 0.0f;
    // Far enough from home that the way back is a jump, not a step.
    const engine::Vector2 away = other.GetTransform().Position().XY();
    wolf.WarpBySkill(wolf, away);
    // Positions are compared exactly and on both clients, so a copy still gliding towards the
    // point does not pass yet.
    auto seen = [&](engine::Vector2 at, bool alive) {
        for (engine::net::NetworkClient* client : {&w.a, &w.b}) {
            TestMonster* copy = w.Copy<TestMonster>(*client, wolf.NetId());
            if (!copy || copy->GetTransform().Position().XY() != at || (copy->health() > 0) != alive) return false;
        }
        return true;
    };
    ASSERT_TRUE(w.Until([&] { return seen(away, true); }));
    // From here the server's own state changes do the work: death, the wait, then the return with
    // full health.
    wolf.SetHealth(0);
    ASSERT_TRUE(w.Until([&] { return seen(away, false); }));
    ASSERT_TRUE(w.Until([&] { return seen(home, true); }));
    EXPECT_EQ(wolf.health(), wolf.healthMax());
    EXPECT_EQ(w.Copy<TestMonster>(w.b, wolf.NetId())->health(), wolf.healthMax());
}

}  // namespace
