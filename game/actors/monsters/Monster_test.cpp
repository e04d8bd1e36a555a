/*
 * Tests a monster's rules on the server without clients, calling its methods directly and reading
 * the results. The fixture spawns plain wolves for rule checks and walking ones with an agent
 * where movement matters. Many cases write underscored members to set up a condition without
 * running the setters. The larger rule sets are tables whose rows each get a fresh wolf, so
 * nothing carries over between rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Template.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/render/TextLabel.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestMonster.h"

namespace {

using AggroBehaviour = Entity::AggroBehaviour;

class Monsters : public CombatWorld {
public:
    TestMonster& Wolf(engine::Vector2 at = {0, 0}, int32_t health = 1000) {
        return Spawn<TestMonster>("Wolf", at, health);
    }
    // A wolf on the island mesh (0..10 x 0..10), walking with an agent.
    TestMonster& Walker(engine::Vector2 at) {
        // The navigation belongs to the scene, so the built flag keeps a second walker in the same
        // test from building the mesh again.
        engine::nav::SceneNavigation& navigation = engine::nav::SceneNavigation::Of(world.scene);
        if (!built) navigation.Build(engine::nav::testing::IslandLayout());
        built = true;
        engine::GameObject& object = world.scene.CreateObject("Wolf");
        // The position is set before the spawn because OnStartServer takes home from it.
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        object.AddComponent<NavMeshAgent2D>();
        TestMonster& wolf = object.AddComponent<TestMonster>();
        // These maxima have to be in place before the spawn, since OnStartServer fills health and
        // mana from them. The second number is the bonus per level, so the level does not alter
        // them.
        wolf._healthMax = {1000, 0};
        wolf._manaMax = {1000, 0};
        server.Spawn(object);
        return wolf;
    }
    // Each call appends one skill, so the order of the calls gives the index that NextSkill and
    // currentSkill report.
    static void Learn(Entity& caster, const std::string& name) {
        Skill skill(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/" + name));
        skill.level = 1;
        caster.skills.Add(skill);
    }
    bool built = false;
};

TEST_F(Monsters, TheAllowanceFollowsTheAggroBehaviourTheLastAggressorTheRealmsAndCannotCast) {
    const int32_t kingdom = Extensions::GetStableHashCode("Kingdom");
    const int32_t rebels = Extensions::GetStableHashCode("Rebels");
    struct Case {
        const char* name;
        AggroBehaviour behaviour;
        bool lastAggressor;
        int32_t heroRealm;
        bool cannotCast;
        bool allowed;
    };
    // Read a row as behaviour, whether the hero is the last aggressor, the hero's realm,
    // cannotCast and the expected answer. The wolf belongs to Kingdom in each row, so Rebels is
    // the hostile realm and 0 stands for having none.
    const Case cases[] = {
        {"super-aggressive, anybody", AggroBehaviour::SuperAggressive, false, 0, false, true},
        {"super-aggressive but cannot cast", AggroBehaviour::SuperAggressive, false, 0, true, false},
        {"pacifistic, even its aggressor", AggroBehaviour::Pacifistic, true, rebels, false, false},
        {"aggressive, its aggressor", AggroBehaviour::Aggressive, true, kingdom, false, true},
        {"aggressive, a hostile realm", AggroBehaviour::Aggressive, false, rebels, false, true},
        {"aggressive, an allied realm", AggroBehaviour::Aggressive, false, kingdom, false, false},
        {"aggressive, no realm", AggroBehaviour::Aggressive, false, 0, false, false},
        {"neutral, its aggressor", AggroBehaviour::Neutral, true, 0, false, true},
        {"neutral, a hostile realm", AggroBehaviour::Neutral, false, rebels, false, false},
        {"neutral, its aggressor, cannot cast", AggroBehaviour::Neutral, true, 0, true, false},
    };
    // New actors per row matter here: a last aggressor left over from one row would change the
    // answer of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMonster& wolf = Wolf();
        TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
        wolf.aggroBehaviour = c.behaviour;
        wolf.VOK_setRealm(kingdom, 0);
        hero.VOK_setRealm(c.heroRealm, 0);
        if (c.lastAggressor) wolf.lastAggressor = &hero;
        wolf.SetCannotCast(c.cannotCast);
        EXPECT_EQ(wolf.CanAttack(&hero), c.allowed);
    }
    // The entity rule comes first: a dead or safe target is never allowed.
    TestMonster& wolf = Wolf();
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
    wolf.aggroBehaviour = AggroBehaviour::SuperAggressive;
    // Super-aggressive accepts anybody, so a refusal here can come just from the Entity rule that
    // VOK_CanAttack asks first.
    hero.inSafeZone = true;
    EXPECT_FALSE(wolf.CanAttack(&hero));
}

TEST_F(Monsters, TheFirstAggressorAtFullHealthDrainsTheManaAndACloserOneTakesOverBelowEightyPercent) {
    TestMonster& wolf = Wolf({0, 0});
    wolf.aggroBehaviour = AggroBehaviour::SuperAggressive;
    TestPlayer& far = Spawn<TestPlayer>("Far", {10, 0});
    TestPlayer& middle = Spawn<TestPlayer>("Middle", {8, 0});
    // The limit is 0.8 * 10 = 8 units, so 7.9 lies barely below it and the middle player exactly
    // on it.
    TestPlayer& near = Spawn<TestPlayer>("Near", {7.9f, 0});
    wolf.OnAggro(&far);
    EXPECT_EQ(wolf.target(), &far);
    EXPECT_EQ(wolf.mana(), 0);
    wolf.OnAggro(&middle);  // 8 is not below 0.8 x 10
    EXPECT_EQ(wolf.target(), &far);
    wolf.OnAggro(&near);
    EXPECT_EQ(wolf.target(), &near);

    TestMonster& hurt = Wolf({0, 5});
    hurt.aggroBehaviour = AggroBehaviour::SuperAggressive;
    // One point below full is enough to skip the mana drain, which the unchanged 1000 confirms.
    hurt._health = 999;
    hurt.OnAggro(&far);
    EXPECT_EQ(hurt.target(), &far);
    EXPECT_EQ(hurt.mana(), 1000);
}

TEST_F(Monsters, ExperienceAndPowerScaling) {
    struct Case {
        int level;
        float power;
        int64_t experience;
    };
    // The levels cover both sides of 10 and the floor of the falling factor. Level 11 gives 121 +
    // 190 + 11 = 322, and a power of 1.5 makes that 483. At level 50 the factor sits at its floor
    // of 2, so w = 500 + 80 * 49 = 4420 and the sum is 2500 + 4420 + 50 = 6970.
    for (Case c :
         {Case{1, 1, 12}, Case{5, 1, 120}, Case{10, 1, 300}, Case{11, 1, 322}, Case{20, 1, 1760}, Case{40, 1, 4380},
          Case{50, 1, 6970}, Case{100, 1, 28920}, Case{10, 1.5f, 450}, Case{11, 1.5f, 483}}) {
        SCOPED_TRACE(c.level);
        TestMonster& wolf = Wolf();
        wolf._level = c.level;
        wolf.OverPower = c.power;
        EXPECT_EQ(wolf.rewardExperience(), c.experience);
    }
    TestMonster& wolf = Wolf();
    // Half of a low level is zero in integer division, so the floor of 1 is what shows.
    EXPECT_EQ(wolf.rewardSkillExperience(), 1);
    wolf._level = 9;
    wolf.SkillExpBonusValue = 2;
    // 9 / 2 gives 4, and the bonus of 2 makes 6.
    EXPECT_EQ(wolf.rewardSkillExperience(), 6);
    wolf._healthMax = {101, 0};
    wolf.OverPower = 1.5f;
    // 101 * 1.5 = 151.5 is cut down to 151, unlike the experience, which rounds up.
    EXPECT_EQ(wolf.healthMax(), 151);
}

TEST_F(Monsters, TheDropChancesAndTheExperienceMaximaAreAuthoredAndSurviveACapture) {
    engine::ComponentRegistry registry;
    engine::net::NetworkIdentity::Register(registry);
    registry.Register<TestMonster>("TestWolf");
    // The second drop has no item and the skill maximum has no bonus per level, so the test also
    // covers what missing keys turn into.
    std::unique_ptr<engine::Template> authored = engine::Template::FromJson(nlohmann::json::parse(R"({"components": [
        {"type": "NetworkIdentity"},
        {"type": "TestWolf", "_experienceMax": {"baseValue": 100, "bonusPerLevel": 10},
         "_skillExperienceMax": {"baseValue": 5},
         "dropChances": [{"item": "Designs/Datas/Items/Sword", "probability": 0.25}, {"probability": 0.5}]}]})"),
                                                                            nullptr, registry);
    const ScriptableItem* sword = ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Sword");
    TestMonster& wolf = *world.scene.Instantiate(*authored).GetComponent<TestMonster>();
    // The capture reads the live object back through the declared fields, so a clone with the same
    // values proves that loading and saving agree.
    std::unique_ptr<engine::Template> captured = engine::Template::Capture(wolf.GetGameObject(), registry);
    TestMonster& clone = *world.scene.Instantiate(*captured).GetComponent<TestMonster>();
    for (TestMonster* m : {&wolf, &clone}) {
        // Level 3 adds two bonuses to the base: 100 + 2 * 10 = 120.
        EXPECT_EQ(m->_experienceMax.Get(3), 120);
        EXPECT_EQ(m->_skillExperienceMax.baseValue, 5);
        EXPECT_EQ(m->_skillExperienceMax.bonusPerLevel, 0);
        ASSERT_EQ(m->dropChances.size(), 2u);
        // Both objects must hold the very asset the loader returns, not an equal copy of it.
        EXPECT_EQ(m->dropChances[0].item, sword);
        EXPECT_FLOAT_EQ(m->dropChances[0].probability, 0.25f);
        // An itemless drop stays in the list with its probability, also after it was saved as
        // null.
        EXPECT_EQ(m->dropChances[1].item, nullptr);
        EXPECT_FLOAT_EQ(m->dropChances[1].probability, 0.5f);
    }
}

TEST_F(Monsters, NextSkillContinuesAfterTheLastSkillAndSkipsOnesNotReady) {
    TestMonster& wolf = Wolf();
    Learn(wolf, "Strike");
    Learn(wolf, "Strike");
    Learn(wolf, "Strike");
    EXPECT_EQ(wolf.NextSkill(), 0);
    wolf.lastSkill = 0;
    EXPECT_EQ(wolf.NextSkill(), 1);
    // Index 2 is the last of the three, so the search wraps round to 0.
    wolf.lastSkill = 2;
    EXPECT_EQ(wolf.NextSkill(), 0);
    // Without mana none of the strikes is ready, and -1 is the answer for that.
    wolf._mana = 0;
    EXPECT_EQ(wolf.NextSkill(), -1);
}

TEST_F(Monsters, AMinionBoundToItsMasterDiesWithItAndOneFollowingItTakesItsHome) {
    TestMonster& master = Wolf({4, 4});
    TestMonster& minion = Wolf({0, 0});
    minion.myMaster = &master.GetGameObject();
    minion.followMaster = true;
    minion.boundToMaster = true;
    // Called directly, so the check in LateTick for whether an update is worthwhile does not stand
    // in the way.
    minion.MinionOptionRun();
    EXPECT_EQ(minion.startPosition, (engine::Vector2{4, 4}));
    // While the master lives, the tie changes just the home and leaves health alone.
    EXPECT_EQ(minion.health(), 1000);
    master._health = 0;
    // The minion dies on its own next run; the master's death does not reach out to it.
    minion.MinionOptionRun();
    EXPECT_EQ(minion.health(), 0);
}

TEST_F(Monsters, TheStateRows) {
    // A row prepares the actors, runs one UpdateServer from the state in from, compares the
    // returned state with to, and then checks the side effects.
    struct Case {
        const char* name;
        std::function<void(Monsters&, TestMonster&, TestPlayer&)> arrange;
        std::string from, to;
        std::function<void(Monsters&, TestMonster&, TestPlayer&)> check;
    };
    // The rows assume a network time of 100, so an end time of 101 is still ahead and one of 50
    // has passed.
    const Case cases[] = {
        {"IDLE dies", [](Monsters&, TestMonster& m, TestPlayer&) { m._health = 0; }, "IDLE", "DEAD",
         [](Monsters&, TestMonster& m, TestPlayer&) {
             // One death was counted, and the deadline is the current 100 plus a respawn time of
             // 10.
             EXPECT_EQ(m.deaths, 1);
             EXPECT_DOUBLE_EQ(m.respawnTimeEnd, 110.0);
         }},
        {"IDLE stunned", [](Monsters&, TestMonster& m, TestPlayer&) { m.stunTimeEnd = 101; }, "IDLE", "STUNNED",
         [](Monsters&, TestMonster&, TestPlayer&) {}},
        {"IDLE target died", [](Monsters&, TestMonster& m, TestPlayer& p) { m.SetTarget(&p), p._health = 0; }, "IDLE",
         "IDLE", [](Monsters&, TestMonster& m, TestPlayer&) { EXPECT_EQ(m.target(), nullptr); }},
        {"IDLE leash from home to the target's closest point",
         [](Monsters&, TestMonster& m, TestPlayer& p) {
             // The wolf's home is the origin. The leash is measured from there to the nearest
             // point of the target's box and not to its centre, so 5.6 is outside and 5.4 in the
             // next row is inside.
             m.SetTarget(&p);
             p.GetTransform().SetPosition({5.6f, 0, 0});  // its box starts at 5.1 > 5
         },
         "IDLE", "MOVING", [](Monsters&, TestMonster& m, TestPlayer&) { EXPECT_EQ(m.target(), nullptr); }},
        {"IDLE within the leash",
         [](Monsters&, TestMonster& m, TestPlayer& p) {
             m.SetTarget(&p);
             p.GetTransform().SetPosition({5.4f, 0, 0});
         },
         "IDLE", "IDLE", [](Monsters&, TestMonster& m, TestPlayer& p) { EXPECT_EQ(m.target(), &p); }},
        {"IDLE target in a safe zone",
         [](Monsters&, TestMonster& m, TestPlayer& p) {
             // A target in a safe zone sends the wolf to DEAD without touching its health, which
             // is why the check expects 700 and a running respawn deadline.
             m.SetTarget(&p);
             m._health = 700;
             p.inSafeZone = true;
         },
         "IDLE", "DEAD",
         [](Monsters&, TestMonster& m, TestPlayer&) {
             EXPECT_EQ(m.health(), 700);
             EXPECT_DOUBLE_EQ(m.respawnTimeEnd, 110.0);
         }},
        {"IDLE aggro takes the next skill",
         [](Monsters&, TestMonster& m, TestPlayer& p) {
             // An attack takes two updates: this row picks the skill and stays in IDLE, and the
             // next row starts with the skill picked and goes on to CASTING.
             Learn(m, "Strike");
             m.SetTarget(&p);
         },
         "IDLE", "IDLE", [](Monsters&, TestMonster& m, TestPlayer&) { EXPECT_EQ(m.currentSkill(), 0); }},
        {"IDLE skill request casts",
         [](Monsters&, TestMonster& m, TestPlayer& p) {
             Learn(m, "Strike");
             m.SetTarget(&p);
             m.SetCurrentSkill(0);
         },
         "IDLE", "CASTING", [](Monsters&, TestMonster& m, TestPlayer&) { EXPECT_GT(m.skills[0].castTimeEnd, 100.0); }},
        {"STUNNED over", [](Monsters&, TestMonster&, TestPlayer&) {}, "STUNNED", "IDLE",
         [](Monsters&, TestMonster&, TestPlayer&) {}},
        {"DEAD before the respawn time", [](Monsters&, TestMonster& m, TestPlayer&) { m.respawnTimeEnd = 101; }, "DEAD",
         "DEAD", [](Monsters&, TestMonster&, TestPlayer&) {}},
        {"DEAD without respawn",
         [](Monsters&, TestMonster& m, TestPlayer&) {
             // The deadline is long past, so the wolf stays dead because of the respawn switch
             // alone.
             m.respawn = false;
             m.respawnTimeEnd = 50;
         },
         "DEAD", "DEAD", [](Monsters&, TestMonster&, TestPlayer&) {}},
        {"DEAD respawns with full health, no gold and an empty inventory",
         [](Monsters&, TestMonster& m, TestPlayer&) {
             // A deadline equal to the current time already counts as reached.
             m.respawnTimeEnd = 100;
             m._health = 0;
             m._gold = 40;
             m.inventory.Add(ItemSlot{});
         },
         "DEAD", "IDLE",
         [](Monsters&, TestMonster& m, TestPlayer&) {
             EXPECT_EQ(m.health(), 1000);
             EXPECT_EQ(m.gold(), 0);
             EXPECT_EQ(m.inventory.Count(), 0u);
         }},
        {"an unknown state", [](Monsters&, TestMonster&, TestPlayer&) {}, "DANCING", "IDLE",
         [](Monsters&, TestMonster&, TestPlayer&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMonster& wolf = Wolf({0, 0});
        TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
        c.arrange(*this, wolf, hero);
        // The starting state is written after arrange, so a setter used there cannot change the
        // state the row begins in.
        wolf._state = c.from;
        engine::LogCapture log;
        EXPECT_EQ(wolf.UpdateServer(), c.to);
        c.check(*this, wolf, hero);
        // An unknown state has to leave an error in the log besides falling back to IDLE.
        if (c.from == "DANCING") {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid state:DANCING"));
        }
    }
}

TEST_F(Monsters, AMonsterWithoutSkillsAggressedWhileMovingLogsAndStops) {
    TestMonster& wolf = Walker({1, 1});
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {2, 1});
    wolf.agent->SetDestination({8, 8});
    // The agent needs one step to start walking; the assertion after it makes sure the wolf really
    // is under way.
    world.Step();
    ASSERT_TRUE(wolf.IsMoving());
    // The target is set directly and not through OnAggro, so the allowance rules stay out of this
    // case.
    wolf.SetTarget(&hero);
    wolf._state = "MOVING";
    engine::LogCapture log;
    EXPECT_EQ(wolf.UpdateServer(), "IDLE");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Wolf has no skills to attack with."));
    // Returning IDLE is not enough: with its path left in place the agent would walk on.
    EXPECT_FALSE(wolf.agent->hasPath());
}

TEST_F(Monsters, ACaptureableMonsterTakesItsAggressorsRealmAndAnyOtherRevertsToItsOwn) {
    const int32_t kingdom = Extensions::GetStableHashCode("Kingdom");
    const int32_t rebels = Extensions::GetStableHashCode("Rebels");
    const int32_t empire = Extensions::GetStableHashCode("Empire");
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
    // Realm and ally get different values, so a swap of the two would be noticed.
    hero.VOK_setRealm(rebels, empire);
    for (bool captureable : {true, false}) {
        SCOPED_TRACE(captureable);
        engine::GameObject& object = world.scene.CreateObject("Wolf");
        object.AddComponent<engine::net::NetworkIdentity>();
        TestMonster& wolf = object.AddComponent<TestMonster>();
        // The behaviour has to be set before the creation hook below, which records it as the one
        // to restore.
        wolf.aggroBehaviour = AggroBehaviour::Aggressive;
        wolf.VOK_setRealm(kingdom, 0);
        // As an authored realm is seen by the creation hook.
        wolf.Awake_VOK_PvPZone();
        server.Spawn(object);
        wolf.captureable = captureable;
        wolf.lastAggressor = &hero;
        // Changed after the recording, so the final check can tell a restored behaviour from an
        // untouched one.
        wolf.aggroBehaviour = AggroBehaviour::SuperAggressive;
        wolf.OnDeath_VOK_PVPZone();
        EXPECT_EQ(wolf.hashRealm, captureable ? rebels : kingdom);
        EXPECT_EQ(wolf.hashAlly, captureable ? empire : 0);
        // Capture forgets the aggressor, while the plain revert leaves it in place.
        EXPECT_EQ(wolf.lastAggressor.Get(), captureable ? nullptr : &hero);
        EXPECT_EQ(wolf.aggroBehaviour, captureable ? AggroBehaviour::SuperAggressive : AggroBehaviour::Aggressive);
        // A captured monster still remembers its first realm, so an explicit revert brings Kingdom
        // back in both rounds.
        wolf.VOK_revertRealm();
        EXPECT_EQ(wolf.hashRealm, kingdom);
    }
}

TEST_F(Monsters, TheNameColourTellsTheLevelBandAgainstTheLocalPlayers) {
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
    hero._level = 12;
    Player::localPlayer = &hero;
    // localPlayer is static and points to an object of this test. The destructor clears it on each
    // way out, so later tests do not meet a dangling pointer.
    struct Forget {
        ~Forget() { Player::localPlayer = nullptr; }
    } forget;
    struct Case {
        int level;
        engine::render::Color colour;
    };
    // Against the hero's level 12, a wolf three levels lower is green, one two levels higher is
    // white and one three levels higher is yellow.
    for (Case c : {Case{9, {0.0f, 1.0f, 0.0f, 1.0f}}, Case{14, engine::render::Color::White()},
                   Case{15, {1.0f, 0.92f, 0.016f, 1.0f}}}) {
        SCOPED_TRACE(c.level);
        TestMonster& wolf = Wolf();
        wolf._level = c.level;
        auto& label = wolf.GetGameObject().AddComponent<engine::render::TextLabel>();
        wolf.nameOverlay = &label;
        // The label is filled in during a frame, so it has to be attached before this step.
        world.Step();
        EXPECT_EQ(label.text, "Wolf");
        EXPECT_EQ(label.style.color.r, c.colour.r);
        EXPECT_EQ(label.style.color.g, c.colour.g);
        EXPECT_EQ(label.style.color.b, c.colour.b);
    }
}

TEST_F(Monsters, ASafeZoneDeathRespawnsAfterTheRespawnTime) {
    TestMonster& wolf = Wolf({0, 0});
    TestPlayer& hero = Spawn<TestPlayer>("Hero", {1, 0});
    wolf.SetTarget(&hero);
    hero.inSafeZone = true;
    wolf._health = 600;
    wolf._state = "IDLE";
    // UpdateServer returns the next state without the test relying on it being stored, so the
    // result is written back before the following call.
    wolf._state = wolf.UpdateServer();
    EXPECT_EQ(wolf.state(), "DEAD");
    EXPECT_EQ(wolf.health(), 600);
    // The death at 100 set the deadline to 110. Just before it the wolf stays dead, and exactly at
    // 110 it returns.
    time.now = 109.9;
    EXPECT_EQ(wolf.UpdateServer(), "DEAD");
    time.now = 110.0;
    EXPECT_EQ(wolf.UpdateServer(), "IDLE");
    // Health was still 600 while dead, so the full 1000 comes from the respawn itself.
    EXPECT_EQ(wolf.health(), 1000);
}

}  // namespace
