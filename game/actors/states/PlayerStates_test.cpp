/*
 * Steps the player's server state machine by hand, one call of UpdateServer at a time, with no
 * frames run in between. UpdateServer returns the next state and the test passes it to stateChange
 * itself, so a test can look at a single step or chain several. The large table covers the
 * transitions row by row; the tests after it follow sequences of steps such as a skill waiting
 * during a walk, death and respawn. The fixture shares one strike skill and one clock among its
 * players, so whatever a row changes on them has to be put back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetworkManager.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/ContentLoader.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/RecordingChat.h"
#include "game/testing/content/TestSkills.h"

namespace {

// Players on an island of navigation mesh, each with a body, an agent, its
// chat and the test damage skill learned; the state machine is stepped by hand.
class PlayerStates : public CombatWorld {
public:
    // The base makes the world, then the mesh is built, and only then are agents added, so that
    // each finds a mesh to stand on. The target comes last as an ordinary actor for skills to aim
    // at.
    void SetUp() override {
        CombatWorld::SetUp();
        engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout());
        strike =
            dynamic_cast<const TestDamageSkill*>(ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Strike"));
        ASSERT_NE(strike, nullptr);
        // The flag sits on the loaded skill asset, not on a player's copy, so it is reset before
        // and after each test to keep one test from steering the next.
        strike->outOfReach = false;
        target = &Spawn("Target", {4, 5});
    }
    void TearDown() override {
        strike->outOfReach = false;
        CombatWorld::TearDown();
    }

    // Builds the player from single components, the TestPlayer last, so that body, agent and chat
    // are already on the object when it is added. The default position {2, 5} is well short of
    // where Walk sends it.
    TestPlayer& Walker(const std::string& name, engine::Vector2 at = {2, 5}) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        object.AddComponent<NavMeshAgent2D>();
        RecordingChat& chat = object.AddComponent<RecordingChat>();
        TestPlayer& player = object.AddComponent<TestPlayer>();
        // The recording chat is wired in by hand so that tests can read what the player was told.
        player.chat = &chat;
        player._healthMax = {100, 0};
        player._health = 100;
        player._manaMax = {100, 0};
        player._mana = 100;
        Skill skill(*strike);
        skill.level = 1;
        player.skills.Add(skill);
        // Spawned only once health, mana and the skill are set, so the player enters the world
        // complete and not with empty bars.
        server.Spawn(object);
        return player;
    }
    // A cast to a reference throws when the chat is another type, so misuse cannot go on with a
    // null pointer.
    static RecordingChat& ChatOf(TestPlayer& player) { return dynamic_cast<RecordingChat&>(*player.chat); }
    // Sets a destination far enough away that the player counts as moving in the very next step.
    static void Walk(TestPlayer& player) { player.agent->SetDestination({8, 8}); }
    // Puts the player in the middle of a cast without going through UpdateServer. Target and
    // current skill are set before the cast starts, as they would be after a request, and the
    // state is forced last.
    void Cast(TestPlayer& player) {
        player.SetTarget(target);
        player.SetCurrentSkill(0);
        player.StartCastSkill(player.skills[0]);
        player.stateChange("CASTING");
    }

    const TestDamageSkill* strike = nullptr;
    TestEntity* target = nullptr;
};

TEST_F(PlayerStates, EveryRowOfEveryState) {
    // One row is one step: arrange prepares a player already in state from, UpdateServer must
    // return to, and check looks at the side effects. The returned state is not applied, so check
    // judges by values other than state().
    struct Row {
        const char* name;
        const char* from;
        std::function<void(TestPlayer&)> arrange;
        const char* to;
        std::function<void(TestPlayer&)> check;
    };
    auto none = [](TestPlayer&) {};
    // Filled by inviteBoth while a row is being arranged and read later by that row's check; the
    // lambdas capture the variable itself, so they see the partner of the current row.
    TestPlayer* partner = nullptr;
    // Each player names the other in its request and the partner is listed as online under its
    // name, which lets the name in a request be turned back into a player.
    auto inviteBoth = [&](TestPlayer& p) {
        partner = &Walker(std::string(p.Name()) + " partner", {6, 5});
        ActorWorld::Of(world.scene).onlinePlayers[partner->Name()] = partner;
        p.SetTradeRequestFrom(partner->Name());
        partner->SetTradeRequestFrom(p.Name());
    };
    // A trade under way is an agreed invitation plus the partner as target. The offer in slot 2
    // and the 50 gold give the clean-up something to remove.
    auto trading = [&](TestPlayer& p) {
        inviteBoth(p);
        p.SetTarget(partner);
        p.tradeOfferItems.Set(2, 4);
        p.SetTradeOfferGold(50);
    };
    // The slot was 4 and the gold 50 before the step, so -1 and 0 here prove a reset and not just
    // an untouched default.
    auto cleaned = [](TestPlayer& p) {
        EXPECT_EQ(p.tradeRequestFrom(), "");
        EXPECT_EQ(p.tradeOfferGold, 0);
        EXPECT_EQ(p.tradeOfferItems[2], -1);
    };
    // Rows that raise two causes at once fix their priority: death goes before a stun, for
    // example, and a cancel before a walk goes on.
    const std::vector<Row> rows{
        {"idle death", "IDLE", [](TestPlayer& p) { p.SetHealth(0); }, "DEAD",
         [](TestPlayer& p) { EXPECT_EQ(p.deaths, 1); }},
        {"idle stun", "IDLE", [&](TestPlayer& p) { p.stunTimeEnd = time.now + 1; }, "STUNNED", none},
        {"idle cancel clears the target", "IDLE",
         [&](TestPlayer& p) {
             p.SetTarget(target);
             p.cmdEvents.insert("CancelAction");
         },
         "IDLE",
         [](TestPlayer& p) {
             EXPECT_EQ(p.target(), nullptr);
             EXPECT_TRUE(p.cmdEvents.empty());
         }},
        {"idle trade start", "IDLE", inviteBoth, "TRADING", [&](TestPlayer& p) { EXPECT_EQ(p.target(), partner); }},
        {"idle move start drops the skill", "IDLE",
         [](TestPlayer& p) {
             // A skill and a walk are wanted in the same step. The walk wins, and the skill is
             // dropped instead of being kept for later.
             p.SetCurrentSkill(0);
             Walk(p);
         },
         "MOVING", [](TestPlayer& p) { EXPECT_EQ(p.currentSkill(), -1); }},
        {"idle skill accepted", "IDLE",
         [&](TestPlayer& p) {
             p.SetTarget(target);
             p.SetCurrentSkill(0);
         },
         "CASTING",
         [&](TestPlayer& p) {
             // Starting the cast notes the target as the next target, and the end time must lie
             // ahead of the present clock.
             EXPECT_EQ(p.nextTarget(), target);
             EXPECT_GT(p.skills[0].castTimeEnd, time.now);
         }},
        {"idle skill refused", "IDLE",
         [&](TestPlayer& p) {
             // Set in arrange and undone in check, because later rows use the same skill asset. A
             // row that sets it without clearing it would change the result of those after it.
             strike->outOfReach = true;
             p.SetTarget(target);
             p.SetCurrentSkill(0);
         },
         "IDLE",
         [&](TestPlayer& p) {
             strike->outOfReach = false;
             EXPECT_EQ(p.currentSkill(), -1);
             EXPECT_EQ(p.nextTarget(), nullptr);
         }},
        {"idle consumes a respawn raised while alive", "IDLE", [](TestPlayer& p) { p.cmdEvents.insert("Respawn"); },
         "IDLE", [](TestPlayer& p) { EXPECT_TRUE(p.cmdEvents.empty()); }},
        {"moving death", "MOVING",
         [](TestPlayer& p) {
             // The walk is still on when health reaches 0, so the check proves that death stops
             // the agent.
             Walk(p);
             p.SetHealth(0);
         },
         "DEAD", [](TestPlayer& p) { EXPECT_FALSE(p.IsMoving()); }},
        {"moving end", "MOVING", none, "IDLE", none},
        {"moving cancel", "MOVING",
         [](TestPlayer& p) {
             Walk(p);
             p.SetCurrentSkill(0);
             p.cmdEvents.insert("CancelAction");
         },
         "IDLE", [](TestPlayer& p) { EXPECT_EQ(p.currentSkill(), -1); }},
        {"moving trade start", "MOVING",
         [&](TestPlayer& p) {
             Walk(p);
             inviteBoth(p);
         },
         "TRADING", none},
        {"moving skill out of reach stays pending", "MOVING",
         [&](TestPlayer& p) {
             Walk(p);
             strike->outOfReach = true;
             p.SetTarget(target);
             p.SetCurrentSkill(0);
         },
         "MOVING",
         [&](TestPlayer& p) {
             // Out of reach while moving keeps the skill at 0, unlike the idle case, which drops
             // it: the walk may still bring the player close enough.
             strike->outOfReach = false;
             EXPECT_EQ(p.currentSkill(), 0);
         }},
        {"moving skill casts on the walk", "MOVING",
         [&](TestPlayer& p) {
             // The cast begins without stopping the agent, so the player is casting and moving at
             // once.
             Walk(p);
             p.SetTarget(target);
             p.SetCurrentSkill(0);
         },
         "CASTING", [](TestPlayer& p) { EXPECT_TRUE(p.IsMoving()); }},
        {"casting death uses the next target", "CASTING",
         [&](TestPlayer& p) {
             Cast(p);
             p.SetNextTarget(target);
             p.SetHealth(0);
         },
         "DEAD", [&](TestPlayer& p) { EXPECT_EQ(p.nextTarget(), nullptr); }},
        {"casting stun cancels", "CASTING",
         [&](TestPlayer& p) {
             // The cast is given up through the cancelSkill flag, which the check reads, as well
             // as through the change of state.
             Cast(p);
             p.stunTimeEnd = time.now + 1;
         },
         "STUNNED", [](TestPlayer& p) { EXPECT_TRUE(p.cancelSkill()); }},
        {"casting while moving holds the cast and the cancel", "CASTING",
         [&](TestPlayer& p) {
             // The clock is moved 10 ahead, well past the cast, yet nothing is applied: lastSkill
             // stays -1 and the cancel stays queued for as long as the agent is moving.
             Cast(p);
             Walk(p);
             p.cmdEvents.insert("CancelAction");
             time.now += 10;
         },
         "CASTING",
         [&](TestPlayer& p) {
             // The clock is shared by the rows and must go back by the same amount, or the next
             // row would start in the future.
             time.now -= 10;
             EXPECT_EQ(p.lastSkill, -1);
             EXPECT_EQ(p.cmdEvents.count("CancelAction"), 1u);
         }},
        {"casting cancel", "CASTING",
         [&](TestPlayer& p) {
             Cast(p);
             p.cmdEvents.insert("CancelAction");
         },
         "IDLE",
         [](TestPlayer& p) {
             EXPECT_EQ(p.currentSkill(), -1);
             EXPECT_TRUE(p.cancelSkill());
         }},
        {"casting trade start", "CASTING",
         [&](TestPlayer& p) {
             // A trade that begins during a cast replaces the target with the partner and clears
             // the next target, so the old aim does not outlive the cast.
             Cast(p);
             p.SetNextTarget(target);
             inviteBoth(p);
         },
         "TRADING",
         [&](TestPlayer& p) {
             EXPECT_EQ(p.target(), partner);
             EXPECT_EQ(p.nextTarget(), nullptr);
         }},
        {"casting target gone, the skill's target check passes", "CASTING",
         [&](TestPlayer& p) {
             // Losing the target alone does not end the cast, because the test skill accepts
             // having none.
             Cast(p);
             p.SetTarget(nullptr);
         },
         "CASTING", [](TestPlayer& p) { EXPECT_EQ(p.currentSkill(), 0); }},
        {"casting target gone without a skill", "CASTING",
         [&](TestPlayer& p) {
             // With no current skill there is nothing to approve a missing target, so the player
             // falls back to idle.
             Cast(p);
             p.SetCurrentSkill(-1);
             p.SetTarget(nullptr);
         },
         "IDLE", none},
        {"casting cast not over", "CASTING", [&](TestPlayer& p) { Cast(p); }, "CASTING",
         [](TestPlayer& p) { EXPECT_EQ(p.lastSkill, -1); }},
        {"casting cast over applies the skill", "CASTING",
         [&](TestPlayer& p) {
             // The step of 2.1 lies past the end of the cast but within the attack time after it:
             // the skill is applied while the state stays CASTING.
             Cast(p);
             time.now += 2.1;
         },
         "CASTING",
         [&](TestPlayer& p) {
             // lastSkill now holds the index of the applied skill, here 0, and marks that only the
             // attack time is left.
             EXPECT_EQ(p.lastSkill, 0);
             time.now -= 2.1;
         }},
        {"casting attack time over", "CASTING",
         [&](TestPlayer& p) {
             // Marks skill 0 as already applied. Without it, a step after the cast's end would
             // apply the skill first instead of ending the attack.
             Cast(p);
             p.lastSkill = 0;
             time.now += 10;
         },
         "IDLE",
         [&](TestPlayer& p) {
             time.now -= 10;
             EXPECT_EQ(p.lastSkill, -1);
             EXPECT_EQ(p.currentSkill(), -1);
         }},
        {"stunned dies before the stun counts", "STUNNED",
         [&](TestPlayer& p) {
             // Both causes are present, and death has to be tested first, or a stunned player
             // could not die until the stun ran out.
             p.stunTimeEnd = time.now + 1;
             p.SetHealth(0);
         },
         "DEAD", [](TestPlayer& p) { EXPECT_EQ(p.deaths, 1); }},
        {"stunned holds", "STUNNED", [&](TestPlayer& p) { p.stunTimeEnd = time.now + 1; }, "STUNNED", none},
        {"stun over", "STUNNED", none, "IDLE", none},
        {"trading death cleans up", "TRADING",
         [&](TestPlayer& p) {
             trading(p);
             p.SetHealth(0);
         },
         "DEAD", cleaned},
        {"trading stun cleans up", "TRADING",
         [&](TestPlayer& p) {
             trading(p);
             p.stunTimeEnd = time.now + 1;
         },
         "STUNNED", cleaned},
        {"trading holds a walk", "TRADING",
         [&](TestPlayer& p) {
             // An order to walk does not break the trade; the request with the partner's name is
             // still in place after the step.
             trading(p);
             Walk(p);
         },
         "TRADING", [](TestPlayer& p) { EXPECT_EQ(p.tradeRequestFrom(), p.Name() + " partner"); }},
        {"trading ended by cancel", "TRADING",
         [&](TestPlayer& p) {
             trading(p);
             p.cmdEvents.insert("CancelAction");
         },
         "IDLE", cleaned},
        {"trading ended by the partner's death", "TRADING",
         [&](TestPlayer& p) {
             trading(p);
             // The player itself is unharmed: the step has to notice the partner's death and clean
             // up its own side.
             partner->SetHealth(0);
         },
         "IDLE", cleaned},
        {"trading ended by the end of the request", "TRADING",
         [&](TestPlayer& p) {
             trading(p);
             // An empty request stands for a trade the other side has closed, and the offer has to
             // go with it.
             p.SetTradeRequestFrom("");
         },
         "IDLE", cleaned},
        {"trading goes on", "TRADING", trading, "TRADING", [](TestPlayer& p) { EXPECT_EQ(p.tradeOfferGold, 50); }},
        {"dead consumes a cancel", "DEAD",
         [](TestPlayer& p) {
             // The event is removed even though it has no effect on the dead; left in the set, it
             // would act on the player after its respawn.
             p.SetHealth(0);
             p.cmdEvents.insert("CancelAction");
         },
         "DEAD", [](TestPlayer& p) { EXPECT_TRUE(p.cmdEvents.empty()); }},
        {"dead and moved", "DEAD",
         [](TestPlayer& p) {
             p.SetHealth(0);
             Walk(p);
         },
         "DEAD", none},
    };
    int n = 0;
    // Each row gets a fresh player, named P0, P1 and so on, so state, offers and events do not
    // carry over. What the rows do share is the clock, the skill and the target.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestPlayer& player = Walker("P" + std::to_string(n++));
        // The starting state comes before arrange, so that what arrange sets up is not undone by
        // the change of state.
        player.stateChange(row.from);
        row.arrange(player);
        EXPECT_EQ(player.UpdateServer(), row.to);
        row.check(player);
    }
}

TEST_F(PlayerStates, AnUnknownStateIsLoggedAndBecomesIdle) {
    engine::LogCapture log;
    TestPlayer& player = Walker("Lost");
    // A name the machine does not know has to be reported and then lead back to IDLE, so the
    // player does not stay stuck in it.
    player.stateChange("FLYING");
    EXPECT_EQ(player.UpdateServer(), "IDLE");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid state:FLYING"));
}

TEST_F(PlayerStates, ASkillOutOfReachWaitsWhileWalkingAndIsDroppedOnceIdle) {
    TestPlayer& player = Walker("Runner");
    strike->outOfReach = true;
    Walk(player);
    player.stateChange("MOVING");
    player.SetTarget(target);
    player.SetCurrentSkill(0);
    // Feeding the result back makes the steps follow one another as they do on a running server.
    player.stateChange(player.UpdateServer());
    EXPECT_EQ(player.state(), "MOVING");
    EXPECT_EQ(player.currentSkill(), 0);
    // Path and velocity are both cleared, so nothing is left by which the agent could still count
    // as moving.
    player.agent->ResetPath();
    player.agent->SetVelocity({0, 0});
    player.stateChange(player.UpdateServer());
    EXPECT_EQ(player.state(), "IDLE");
    // The step that ends the walk only changes the state and leaves the skill at 0. The next step,
    // now idle, tries it, finds it out of reach and drops it to -1.
    EXPECT_EQ(player.currentSkill(), 0);
    player.stateChange(player.UpdateServer());
    EXPECT_EQ(player.currentSkill(), -1);
}

TEST_F(PlayerStates, DeathRunsOnceAndCostsItsShareOfTheBar) {
    TestPlayer& player = Walker("Fallen");
    player._level = 2;  // 36 to the next level: a loss of 1.8, rounded to 2
    player.SetExperience(10);
    player.SetHealth(0);
    // The first step dies and the other four find the player already dead, so the loss of 2 is
    // taken once: 10 becomes 8, not 0.
    for (int tick = 0; tick < 5; ++tick) player.stateChange(player.UpdateServer());
    EXPECT_EQ(player.state(), "DEAD");
    EXPECT_EQ(player.deaths, 1);
    EXPECT_EQ(player.experience(), 8);
    EXPECT_EQ(ChatOf(player).sent, (std::vector<std::string>{"기절하여 소량의 기억이 사라졌습니다"}));

    TestPlayer& poor = Walker("Poor");
    poor._level = 2;
    // The loss of 2 is more than the 1 there is; experience stops at 0 and the level is kept.
    poor.SetExperience(1);
    // Called directly, since only the cost of dying matters here and not how the state is reached.
    poor.OnDeath();
    EXPECT_EQ(poor.experience(), 0);
    EXPECT_EQ(poor.level(), 2);

    TestPlayer& fighter = Walker("Fighter");
    fighter._level = 2;
    fighter.SetExperience(10);
    // Both conditions hold, area and participation, so the death costs nothing and the message is
    // a different one.
    fighter.SetInAreaOpenPvp(true);
    fighter.SetPVPUser(true);
    fighter.OnDeath();
    EXPECT_EQ(fighter.experience(), 10);
    EXPECT_EQ(ChatOf(fighter).sent, (std::vector<std::string>{"대기실로 이동되었습니다."}));
}

TEST_F(PlayerStates, RespawnIsAtTheNearestStartPositionWithHalfHealth) {
    engine::net::NetworkManager manager;
    engine::GameObject& west = world.scene.CreateObject("West");
    west.GetTransform().SetPosition({1, 1, 0});
    engine::GameObject& east = world.scene.CreateObject("East");
    east.GetTransform().SetPosition({9, 9, 0});
    // Both starts are registered before the player dies, with the farther one first, so taking the
    // first entry would fail.
    manager.RegisterStartPosition(west);
    manager.RegisterStartPosition(east);

    // From {7, 6} the east start is about 3.6 away and the west one about 7.8, so {9, 9} is the
    // only right answer.
    TestPlayer& player = Walker("Phoenix", {7, 6});
    player.SetHealth(0);
    player.stateChange(player.UpdateServer());
    ASSERT_EQ(player.state(), "DEAD");
    // The command only raises an event; the move and the health come with the next step, which
    // finds the player in DEAD. Health returns as half of the maximum of 100.
    player.CmdRespawn();
    player.stateChange(player.UpdateServer());
    EXPECT_EQ(player.state(), "IDLE");
    EXPECT_EQ(player.GetTransform().Position().XY(), (engine::Vector2{9, 9}));
    EXPECT_EQ(player.health(), 50);
}

}  // namespace
