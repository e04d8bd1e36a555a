/*
 * Tests the tile and the player's command handlers in a single scene. The walking tests move the
 * hero on and off tiles and read the calls recorded in tileCalls, or ask the server side which
 * tile he stands on. The table-driven test calls the OnCmd handlers directly and compares health,
 * mana, gold, recorded calls and position. WalkTo steps the world after the warp, because the tile
 * learns of the hero only through trigger reactions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/SphereCollider.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/areas/tileDamageAndHeal.h"
#include "game/testing/actors/CombatWorld.h"

namespace {

// A player with a kinematic body and an agent on an island mesh, and a tile
// (a static trigger 4 x 4 at (5, 5)) that he walks onto.
class Tiles : public CombatWorld {
public:
    tileDamageAndHeal* tile = nullptr;
    TestPlayer* hero = nullptr;

    void SetUp() override {
        CombatWorld::SetUp();
        engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::IslandLayout());
        Make();
    }
    // A fresh tile with its defaults and a fresh hero off it.
    void Make() {
        engine::GameObject& object = world.scene.CreateObject("Tile");
        object.GetTransform().SetPosition({5, 5, 0});
        auto& box = object.AddComponent<engine::physics::BoxCollider2D>();
        box.size = {4, 4};
        box.isTrigger = true;
        tile = &object.AddComponent<tileDamageAndHeal>();
        engine::GameObject& body = world.scene.CreateObject("Hero");
        // The tile reaches from 3 to 7 on each axis, so this start lies outside it.
        body.GetTransform().SetPosition({1, 1, 0});
        body.AddComponent<engine::net::NetworkIdentity>();
        body.AddComponent<engine::physics::Body2D>();
        body.AddComponent<engine::physics::BoxCollider2D>();
        body.AddComponent<NavMeshAgent2D>();
        hero = &body.AddComponent<TestPlayer>();
        // Half-full values leave room both ways, so damage and healing each show as a change from
        // 50.
        hero->_healthMax = {100, 0};
        hero->_health = 50;
        hero->_manaMax = {100, 0};
        hero->_mana = 50;
        hero->_gold = 10;
        // Tiles record players by net id, so the hero is spawned before he walks anywhere.
        server.Spawn(body);
        world.Step();
    }
    // Taking the tile away along with the hero also drops its recorded players and action times,
    // so no interval carries over into the next case.
    void Remove() {
        world.scene.Destroy(tile->GetGameObject());
        world.scene.Destroy(hero->GetGameObject());
        world.Step();
    }
    // The agent owns the hero's position.
    void WalkTo(engine::Vector2 at) {
        hero->agent->Warp(at);
        world.Step();
    }
    // Keeps just the names of the recorded commands: "CmdTileDamageHp true 3" becomes
    // "CmdTileDamageHp", and entries starting with Rpc are left out.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const std::string& call : hero->tileCalls)
            if (call.rfind("Cmd", 0) == 0) commands.push_back(call.substr(0, call.find(' ')));
        return commands;
    }
};

TEST_F(Tiles, TheLocalPlayersTileSendsItsThreeCommandsEveryTenthOfASecondUntilHeLeaves) {
    // Set before the walk, because the tile compares the entering object with the local player at
    // the moment of entry and starts its timers only then.
    ActorWorld::Of(world.scene).localPlayer = hero;
    tile->damageHealth = true;
    WalkTo({5, 5});
    // Entering only schedules the timers; the first commands come with the next step.
    EXPECT_TRUE(Commands().empty());
    for (int frame = 1; frame <= 3; ++frame) {
        world.Step();
        // Each of the three timers fires once a step, which gives 3, 6 and 9 commands.
        EXPECT_EQ(Commands().size(), 3u * frame);
    }
    const std::vector<std::string> sentSoFar = Commands();
    EXPECT_EQ((std::vector<std::string>(sentSoFar.begin(), sentSoFar.begin() + 3)),
              (std::vector<std::string>{"CmdTileDamageHp", "CmdTileDamageMana", "CmdTileTakeGold"}));
    for (const std::string& call : hero->tileCalls) {
        // The amount is the text after the last blank. The tile's upper limit of 5 is exclusive,
        // so 1 to 4 are the possible values.
        int amount = std::stoi(call.substr(call.rfind(' ') + 1));
        EXPECT_GE(amount, 1) << call;
        EXPECT_LE(amount, 4) << call;
    }
    EXPECT_EQ(hero->tileCalls[0].substr(0, 20), "CmdTileDamageHp true");
    WalkTo({1, 1});
    // Counted after the step in which he leaves, so that only commands sent after the exit would
    // fail the check.
    size_t sent = Commands().size();
    world.StepFrames(5);
    EXPECT_EQ(Commands().size(), sent);
}

TEST_F(Tiles, TheServerTracksAPlayerOnATileOfThreeDimensionalTriggerToo) {
    engine::GameObject& object = world.scene.CreateObject("Sphere");
    // With radius 2 this trigger spans 23 to 27 on x, well clear of the box tile, so only the
    // sphere can be the tile found.
    object.GetTransform().SetPosition({25, 5, 0});
    auto& sphere = object.AddComponent<engine::physics::SphereCollider>();
    sphere.radius = 2.0f;
    sphere.isTrigger = true;
    auto& round = object.AddComponent<tileDamageAndHeal>();
    round.damageHealth = true;
    WalkTo({25, 5});
    world.Step();
    ASSERT_EQ(tileDamageAndHeal::StandingOn(*hero), &round);
    // The command's flag says heal, but the tile hurts: 50 - 3 = 47.
    hero->OnCmdTileDamageHp(false, 3);
    EXPECT_EQ(hero->health(), 47);
    WalkTo({1, 1});
    world.Step();
    EXPECT_EQ(tileDamageAndHeal::StandingOn(*hero), nullptr);
}

TEST_F(Tiles, AnotherObjectThanTheLocalPlayerStartsNothing) {
    // No local player is set here, so the hero's entry starts no timers although he stands on the
    // tile.
    WalkTo({5, 5});
    world.StepFrames(3);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Tiles, TheServerChecksEachCommandAgainstTheTileThePlayerStandsOn) {
    // One row of the table: arrange adjusts tile or hero, act issues the commands, and the rest is
    // the state expected afterwards. shown lists the recorded calls in order, so an empty list
    // means that nothing was displayed.
    struct Case {
        const char* name;
        std::function<void(Tiles&)> arrange;
        std::function<void(TestPlayer&)> act;
        int health, mana;
        int64_t gold;
        std::vector<std::string> shown;
        // Defaults to the tile's centre, where the loop puts the hero, so only rows that move him
        // name another point.
        engine::Vector2 at{5, 5};
    };
    const engine::Vector3 gate{25, 5, 0};
    const Case cases[] = {
        {"damage by the tile's flag, whatever the command says",
         [](Tiles& t) { t.tile->damageHealth = true; },
         [](TestPlayer& p) { p.OnCmdTileDamageHp(false, 3); },
         47,
         50,
         10,
         {"RpcShowPlayer hp true 3"}},
        {"a heal stops at the maximum",
         [](Tiles& t) { t.hero->_health = 99; },
         [](TestPlayer& p) { p.OnCmdTileDamageHp(true, 4); },
         100,
         50,
         10,
         {"RpcShowPlayer hp false 4"}},
        {"an amount at the tile's maximum",
         [](Tiles&) {},
         [](TestPlayer& p) { p.OnCmdTileDamageMana(false, 5); },
         50,
         50,
         10,
         {}},
        {"an amount below the tile's minimum",
         [](Tiles&) {},
         [](TestPlayer& p) { p.OnCmdTileDamageMana(false, 0); },
         50,
         50,
         10,
         {}},
        {"a second action of a kind within the interval",
         [](Tiles&) {},
         [](TestPlayer& p) {
             // All three arrive at the same moment. The second mana command falls within the
             // interval, while health has a time of its own: mana ends at 52 and health at 51.
             p.OnCmdTileDamageMana(false, 2);
             p.OnCmdTileDamageMana(false, 2);
             p.OnCmdTileDamageHp(false, 1);
         },
         51,
         52,
         10,
         {"RpcShowPlayer mana false 2", "RpcShowPlayer hp false 1"}},
        {"a dead player",
         [](Tiles& t) { t.hero->_health = 0; },
         [](TestPlayer& p) { p.OnCmdTileDamageHp(false, 2); },
         0,
         50,
         10,
         {}},
        {"a player on no tile",
         [](Tiles& t) {
             t.WalkTo({1, 1});
         },
         [](TestPlayer& p) { p.OnCmdTileDamageHp(false, 2); },
         50,
         50,
         10,
         {},
         {1, 1}},
        {"taking more gold than held leaves 0",
         [](Tiles& t) {
             t.tile->takeGold = true;
             // 2 - 4 is floored at 0, yet the display still names the 4 that was asked for.
             t.hero->_gold = 2;
         },
         [](TestPlayer& p) { p.OnCmdTileTakeGold(false, 4); },
         50,
         50,
         0,
         {"RpcShowPlayer gold true 4"}},
        {"giving gold past the cap",
         [](Tiles& t) { t.hero->_gold = Entity::GoldMax - 1; },
         [](TestPlayer& p) { p.OnCmdTileTakeGold(false, 2); },
         50,
         50,
         Entity::GoldMax - 1,
         {}},
        {"the teleport goes to the tile's point, not the client's",
         [gate](Tiles& t) { t.tile->Teleport = gate; },
         [](TestPlayer& p) {
             // The point (9, 9) must have no effect: he lands on the gate, and his gold goes from
             // 10 to 13.
             p.OnCmdTileTakeGoldTP(true, 3, {9, 9, 0});
         },
         50,
         50,
         13,
         {"RpcShowPlayer gold false 3"},
         {25, 5}},
        {"the teleport command on a tile without teleport",
         [](Tiles&) {},
         [](TestPlayer& p) {
             // The amount alone would be admitted; the missing teleport is what stops both gold
             // and movement.
             p.OnCmdTileTakeGoldTP(false, 3, {9, 9, 0});
         },
         50,
         50,
         10,
         {}},
        {"the plain gold command on a teleport tile",
         [gate](Tiles& t) { t.tile->Teleport = gate; },
         [](TestPlayer& p) { p.OnCmdTileTakeGold(false, 3); },
         50,
         50,
         10,
         {}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already made the tile and hero for the first row.
        if (!first) {
            Remove();
            Make();
        }
        first = false;
        // He walks on before arrange runs, so a row can still walk him off, kill him or turn the
        // tile into a teleport while he stands there.
        WalkTo({5, 5});
        c.arrange(*this);
        // Leaves only the calls made by act to be compared with shown.
        hero->tileCalls.clear();
        c.act(*hero);
        EXPECT_EQ(hero->health(), c.health);
        EXPECT_EQ(hero->mana(), c.mana);
        EXPECT_EQ(hero->gold(), c.gold);
        EXPECT_EQ(hero->tileCalls, c.shown);
        // No step runs after act, so a warp has to show in the transform at once.
        EXPECT_EQ(hero->GetTransform().Position().XY(), c.at);
    }
}

}  // namespace
