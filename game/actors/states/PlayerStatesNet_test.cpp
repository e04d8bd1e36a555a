/*
 * Drives player commands from client copies to the server and checks the results on the server
 * object, the owner's client and the other client. Work sent over the network arrives only as
 * frames run, so tests wait on a condition with Until before they compare. Server objects are
 * changed directly to set a scene, while requests go through the copy that the sending client
 * holds. Two further fixtures cover the cameras that follow a local player and a host, whose own
 * commands need no waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/states/PlayerChat.h"
#include "game/client/services/CameraMMO2D.h"
#include "game/client/services/CopyPosition.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingSystemMessage.h"

namespace {

// Two clients over loopback with the world's start positions known to a
// network manager, and a player that has learned the test strike twice and an
// unlearned skill.
class PlayerStatesNet : public ActorContentTest {
public:
    NetWorld w;
    engine::net::NetworkManager manager;

    void SetUp() override {
        ActorContentTest::SetUp();
        // The base set-up comes first, then the tagged objects of the server scene are registered;
        // without them the manager would have no start positions for a respawn to choose from.
        for (engine::GameObject* start : w.serverScene.FindObjectsWithTag("StartPosition"))
            manager.RegisterStartPosition(*start);
    }

    // Returns the server's object, not the client's copy. Health and mana start full at 100, which
    // the later checks on half health count on.
    TestPlayer& Fighter(engine::net::NetworkClient& client, const std::string& name) {
        TestPlayer& player = w.Join(client, name);
        // The maximum is set before the value, so 100 is already within range when it is assigned.
        player._healthMax = {100, 0};
        player.SetHealth(100);
        player._manaMax = {100, 0};
        player.SetMana(100);
        const auto* strike = ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Strike");
        // Gives three skill slots: 0 and 1 hold the strike at level 1, and 2 holds it at level 0,
        // that is, not learned. The first index past the end is therefore 3.
        for (int32_t level : {1, 1, 0}) {
            Skill skill(*strike);
            skill.level = level;
            player.skills.Add(skill);
        }
        return player;
    }
    // Dereferences the lookup, so the copy must already exist on that client. For a player joined
    // by another client, wait for the copy first.
    TestPlayer& Mine(TestPlayer& player, engine::net::NetworkClient& client) {
        return *w.Copy<TestPlayer>(client, player.NetId());
    }
    // Frames until an effect switch sent after everything else has arrived.
    void Settle(TestPlayer& player, engine::net::NetworkClient& client) {
        // Flipping the present value makes the arrival visible whatever it was before. Since this
        // command is sent last, seeing it on the server means the earlier ones have been handled.
        // A failed wait ends only this helper, not the calling test.
        const bool flipped = !player.EffectOnOff;
        Mine(player, client).CmdEffectOnOff(flipped);
        ASSERT_TRUE(w.Until([&] { return player.EffectOnOff == flipped; }));
    }
};

TEST_F(PlayerStatesNet, ADeadPlayerLosesItsShareAndRespawnsAtTheNearestStartWithHalfHealthOnBothClients) {
    TestPlayer& hero = Fighter(w.a, "Hero");
    TestPlayer& other = Fighter(w.b, "Other");
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) && w.Copy<TestPlayer>(w.a, other.NetId()); }));
    hero._level = 2;
    hero.SetExperience(10);
    // Recovery would otherwise move health away from the exact 50 expected after the respawn.
    hero.healthRecovery = false;
    // It falls nearer the eastern start.
    hero.agent->Warp({12, 6});
    hero.SetHealth(0);
    for (engine::net::NetworkClient* client : {&w.a, &w.b})
        ASSERT_TRUE(w.Until([&] { return Mine(hero, *client).state() == "DEAD"; }));
    // At level 2 the loss is 1.8, rounded to 2, so 10 becomes 8.
    EXPECT_EQ(hero.experience(), 8);
    EXPECT_EQ(hero.deaths, 1);
    ASSERT_TRUE(w.Until([&] { return Mine(hero, w.a).experience() == 8; }));

    Mine(hero, w.a).CmdRespawn();
    // State, health and position may arrive in different frames, so all three are awaited
    // together. Health is half of 100, and the position gets a small tolerance because it is a
    // client's view of the move.
    for (engine::net::NetworkClient* client : {&w.a, &w.b}) {
        TestPlayer& copy = Mine(hero, *client);
        ASSERT_TRUE(w.Until([&] {
            return copy.state() == "IDLE" && copy.health() == 50 &&
                   engine::Vector2::Distance(copy.GetTransform().Position().XY(), {8, 2}) < 0.01f;
        })) << copy.state()
            << " " << copy.health() << " " << copy.GetTransform().Position().x << ","
            << copy.GetTransform().Position().y << " server " << hero.state() << " " << hero.health() << " "
            << hero.GetTransform().Position().x << "," << hero.GetTransform().Position().y;
    }
    // The server sets the position itself, so here it has to match exactly. From {12, 6} the start
    // at {8, 2} is about 5.7 away.
    EXPECT_EQ(hero.GetTransform().Position().XY(), (engine::Vector2{8, 2}));
    EXPECT_EQ(hero.deaths, 1);
}

TEST_F(PlayerStatesNet, RefusedSkillRequestsChangeNothing) {
    TestPlayer& hero = Fighter(w.a, "Hero");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t index;
        engine::Vector2 direction;
        bool dead;
    };
    // Index -1 and 3 lie just outside the three slots, 2 is the unlearned one, and a direction
    // with NaN is no direction at all. The other cases use valid values for whatever they do not
    // test.
    for (const Case& c : {Case{"index -1", -1, {1, 0}, false}, Case{"index of the count", 3, {1, 0}, false},
                          Case{"a skill of level 0", 2, {1, 0}, false}, Case{"not a direction", 0, {nan, 0}, false},
                          Case{"a dead sender", 0, {1, 0}, true}}) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop revives the hero, so the dead case has to stay last.
        if (c.dead) hero.SetHealth(0);
        Mine(hero, w.a).CmdUseSkill(c.index, c.direction);
        // Without this wait the checks below would pass simply because the request had not reached
        // the server yet.
        Settle(hero, w.a);
        EXPECT_EQ(hero.currentSkill(), -1);
        EXPECT_EQ(hero.pendingCastSkill, -1);
    }
}

TEST_F(PlayerStatesNet, ASecondRequestDuringTheCastWaitsForItsEnd) {
    TestPlayer& hero = Fighter(w.a, "Hero");
    TestEntity& dummy = w.SpawnActor("Dummy", {4, 2});
    dummy._healthMax = {1000, 0};
    dummy.SetHealth(1000);
    hero.SetTarget(&dummy);
    Mine(hero, w.a).CmdUseSkill(0, {1, 0});
    ASSERT_TRUE(w.Until([&] { return hero.state() == "CASTING"; }))
        << hero.state() << " " << hero.currentSkill() << " " << hero.mana() << " " << hero.health();
    // Both end times are noted during the first cast, so the checks below can show that the second
    // request neither restarts the first cast nor starts its own.
    const double firstCastEnd = hero.skills[0].castTimeEnd;
    const double secondBefore = hero.skills[1].castTimeEnd;
    Mine(hero, w.a).CmdUseSkill(1, {1, 0});
    // The second request is parked in pendingCastSkill while currentSkill stays 0; starting the
    // second cast empties the slot back to -1.
    ASSERT_TRUE(w.Until([&] { return hero.pendingCastSkill == 1; }));
    EXPECT_EQ(hero.currentSkill(), 0);
    EXPECT_EQ(hero.skills[0].castTimeEnd, firstCastEnd);
    EXPECT_EQ(hero.skills[1].castTimeEnd, secondBefore);
    // After the first cast and its attack time, the second one starts.
    ASSERT_TRUE(w.Until([&] { return hero.state() == "CASTING" && hero.currentSkill() == 1; }));
    EXPECT_GT(hero.skills[1].castTimeEnd, firstCastEnd);
    EXPECT_EQ(hero.pendingCastSkill, -1);
}

TEST_F(PlayerStatesNet, TheLastLevelUpShowsItsPopupAndTheCapOnlyOnTheOwnersClient) {
    // Each client scene gets its own recorder before the players join, so an empty list on the
    // other client means that no popup came, not that nobody was listening.
    auto& shownA = w.sceneA.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
    auto& shownB = w.sceneB.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
    TestPlayer& hero = Fighter(w.a, "Hero");
    Fighter(w.b, "Other");
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) != nullptr; }));
    hero.levelUpNotice.message = "레벨 업! ";
    // A full bar at level 39 gives the last level, 40, which triggers the level popup and the
    // notice about the cap together.
    hero._level = 39;
    hero.SetExperience(hero.experienceMax());
    ASSERT_EQ(hero.level(), 40);
    // This is the chat on the owner's client copy; the line is looked for there and not on the
    // server's player.
    PlayerChat* chat = Mine(hero, w.a).chat;
    ASSERT_NE(chat, nullptr);
    // Both popups and the chat line are awaited, as they need not come in the same frame.
    ASSERT_TRUE(w.Until([&] { return shownA.popups.size() == 2 && !chat->infoLines.empty(); }));
    EXPECT_EQ(shownA.popups[0].message, "레벨 업! 40");
    EXPECT_EQ(shownA.popups[1].message, "<color=#FFBB00>최대레벨 달성! 환생조건을 충족합니다.</color>");
    EXPECT_EQ(chat->infoLines.back(), "경험치를 추가로 획득할수 없습니다. 환생이 가능합니다");
    // The other client must have seen level 40 before its empty lists say anything; checked
    // earlier, they could be empty only because nothing had arrived.
    ASSERT_TRUE(w.Until([&] { return Mine(hero, w.b).level() == 40; }));
    EXPECT_TRUE(shownB.popups.empty());
    EXPECT_TRUE(Mine(hero, w.b).chat->infoLines.empty());
}

TEST_F(PlayerStatesNet, AKillSharedInThePartyRewardsEveryLivingMemberInSightWithTheWholeShare) {
    TestPlayer& hero = Fighter(w.a, "Hero");
    TestPlayer& other = Fighter(w.b, "Other");
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) && w.Copy<TestPlayer>(w.a, other.NetId()); }));
    // Both members carry the same party and level 10, so the share worked out below holds for
    // either of them.
    Party party;
    party.partyId = 4;
    party.members = std::vector<std::string>{"Hero", "Other"};
    party.shareExperience = true;
    for (TestPlayer* member : {&hero, &other}) {
        member->SetParty(party);
        member->_level = 10;
    }
    for (bool otherAlive : {true, false}) {
        SCOPED_TRACE(otherAlive ? "both alive" : "the other dead");
        // The value -1 ends up as 0, which gives each round a clean start: the second one expects
        // exactly 0 for the dead member.
        for (TestPlayer* member : {&hero, &other}) member->SetExperience(-1);
        other.SetHealth(otherAlive ? 100 : 0);
        // The monster appears where the hero stands, which keeps the kill close to the party.
        TestMonster& wolf = w.SpawnMonster(otherAlive ? "Wolf" : "Second wolf", hero.GetTransform().Position().XY());
        wolf.lootGoldMax = 0;
        hero.DealDamageAt(wolf, "", 100000, 0, 0, 1, 0.0f, 0.0f);
        ASSERT_EQ(wolf.health(), 0);
        // Two members in sight: a bonus of one member's share.
        const int64_t share = Player::CalculatePartyExperienceShare(wolf.rewardExperience(), 2,
                                                                    Party::BonusExperiencePerMember, 10, wolf.level());
        // The share is worked out for two members in both rounds. A dead member in sight still
        // counts towards the bonus but receives nothing.
        EXPECT_EQ(hero.experience(), share);
        EXPECT_EQ(other.experience(), otherAlive ? share : 0);
        // Revives the member so that it does not stay dead beyond its round.
        other.SetHealth(100);
    }
}

// Client A draws: its window and graphics outlive the world.
class PlayerCameras : public ActorContentTest {
public:
    // Members are destroyed in reverse order of declaration, so window and graphics have to stand
    // above the world that draws with them.
    engine::render::Window window{engine::testing::OffscreenWindow()};
    engine::render::Graphics graphics{window,
                                      (engine::testing::SourceTree::Path(NetWorld::root) / "Resources").string()};
    NetWorld w;

    // Attached in the constructor, before a test creates its cameras in scene A. Scene B gets no
    // renderer.
    PlayerCameras() { engine::render::RenderWorld::Attach(w.sceneA, graphics, false); }
    TestPlayer& Mine(TestPlayer& player, engine::net::NetworkClient& client) {
        return *w.Copy<TestPlayer>(client, player.NetId());
    }
};

TEST_F(PlayerCameras, TheLocalPlayerIsFollowedByTheMainAndTheMinimapCameras) {
    // Both cameras must exist before the player joins, since the player looks for them when it
    // starts on its client.
    engine::GameObject& eye = w.sceneA.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<engine::render::Camera>();
    auto& follow = eye.AddComponent<CameraMMO2D>();
    engine::GameObject& minimap = w.sceneA.CreateObject("Minimap");
    minimap.SetTag("MinimapCamera");
    auto& copy = minimap.AddComponent<CopyPosition>();
    TestPlayer& hero = w.Join(w.a, "Hero");
    // A client without either camera starts its player all the same.
    w.Join(w.b, "Other");
    // The target has to be the transform of the client's copy, which lives in the same scene as
    // the camera, not that of the server's object.
    EXPECT_EQ(follow.target, &Mine(hero, w.a).GetTransform());
    EXPECT_EQ(copy.target, &Mine(hero, w.a).GetTransform());
}

class PlayerStatesHost : public ActorContentTest {
public:
    // In host form the server and the first client share the player object, so the test uses the
    // joined player directly without looking up a copy.
    NetWorld w{NetWorld::Form::Host};
};

TEST_F(PlayerStatesHost, TheHostsOwnCommandsRunAtOnce) {
    TestPlayer& host = w.Join(w.a, "Host");
    Skill skill(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Strike"));
    skill.level = 1;
    host.skills.Add(skill);
    host.SetHealth(1);
    // The check follows with no frames in between: a command that had to travel would leave
    // currentSkill at -1 here.
    host.CmdUseSkill(0, {1, 0});
    EXPECT_EQ(host.currentSkill(), 0);
    host.CmdCancelAction();
    host.CmdRespawn();
    // Both requests are only recorded as events. No state step runs between them and this line, so
    // neither has been consumed, and the skill request adds no event of its own.
    EXPECT_EQ(host.cmdEvents, (std::set<std::string>{"CancelAction", "Respawn"}));
}

}  // namespace
