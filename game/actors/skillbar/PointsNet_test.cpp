/*
 * Sends player commands from a client and checks what they change on the server's own player
 * objects. The fixture joins two clients, keeps the server's players together with client A's copy
 * of its own player, and waits until A has copies of both. A command goes out either through that
 * copy or as a hand-built message, which can name a target that A holds no copy of. Frames must
 * run before the server's state is read; in host form the effect shows straight after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <memory>
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/content/Skill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingMacroAttack.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestPlayer.h"

namespace {

using engine::Vector2;

// Commands from client A's player, checked again by the server.
class PointsNet : public ActorContentTest {
protected:
    void SetUp() override {
        ActorContentTest::SetUp();
        // The clock is bound once the world exists and before anyone joins. From then on network
        // time stands still until a test moves time.now.
        w = std::make_unique<NetWorld>();
        // The anti-macro limits run on a hand-set network time, not the world's.
        NetworkClock::Bind([this] { return time.now; });
        hero = &w->Join(w->a, "Hero");
        other = &w->Join(w->b, "Other");
        ASSERT_TRUE(w->Until([&] {
            mine = w->Copy<TestPlayer>(w->a, hero->NetId());
            return mine && w->Copy<TestPlayer>(w->a, other->NetId());
        }));
        // The recorder sits in B's scene because B's player is the one being tested, so started
        // counts on the target's side and not on the sender's.
        panel = &w->sceneB.CreateObject("Macro").AddComponent<RecordingMacroAttack>();
    }
    void TearDown() override {
        // The world goes first, while what the base fixture set up still stands.
        w.reset();
        ActorContentTest::TearDown();
    }

    // A's command on its own player with the arguments as they go on the wire.
    void Send(const std::string& call, const std::function<void(engine::net::NetworkWriter&)>& write) {
        // The arguments carry no names, so the callback has to write them in the order and types
        // the command reads.
        engine::net::NetworkWriter writer;
        write(writer);
        engine::net::CommandMessage message;
        // Net id and component index pick the receiving component and the call id picks its
        // command, so nothing on A's copy of the player takes part.
        message.netId = hero->NetId();
        message.componentIndex = hero->ComponentIndex();
        message.callId = engine::net::RemoteCallRegistry::CallId("Player", call);
        message.arguments = writer.ToVector();
        w->a.Send(message);
    }
    // A few frames: enough for a command to arrive and be served.
    void Settle() {
        for (int i = 0; i < 5; ++i) w->Frame();
    }
    void Place(Player& player, Vector2 at) {
        // The warp moves the server's player; the frames after it let the new place take effect
        // before a distance is judged.
        player.agent->Warp(at);
        Settle();
    }

    // Declared before w, so it is destroyed after it.
    ScopedNetworkTime time{1000.0};
    std::unique_ptr<NetWorld> w;
    // hero and other are the server's objects, on which results are checked; mine is A's copy of
    // hero, through which A calls commands.
    TestPlayer* hero = nullptr;
    TestPlayer* other = nullptr;
    TestPlayer* mine = nullptr;
    RecordingMacroAttack* panel = nullptr;
};

TEST_F(PointsNet, RefusedCommandsChangeNothingOnTheServer) {
    TestEntity& unseen = w->SpawnActor("Unseen", {35, 25});
    // The budget is 3 x (3 - 1) + 5 x 4 = 26, so 27 is the smallest request above it.
    hero->_level = 3;  // 6 attribute points and 20 of the reincarnations
    hero->Reincarnation = 4;
    hero->_gold = 1000000;
    hero->skills.Add(Skill(*Entity::FindSkillByName("Strike")));
    hero->SkillTanker = 1;
    engine::GameObject& elderObject = w->serverScene.CreateObject("Elder");
    elderObject.AddComponent<engine::net::NetworkIdentity>();
    elderObject.GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
    Npc& elder = elderObject.AddComponent<Npc>();
    Advance offer;
    offer.advanceType = AdvanceType::Tanker;
    elder.advance.push_back(offer);
    elder.reincarnation.isReincarnation = true;
    // Joins server-side values the commands could touch into one text, so a single comparison
    // covers them; a dash stands for no target.
    auto state = [&] {
        return std::to_string(hero->strength) + " " + std::to_string(hero->AdvanceJob) + " " +
               std::to_string(hero->Reincarnation) + " " + std::to_string(hero->gold()) + " " +
               std::to_string(hero->SkillTanker) + " " + (hero->target() ? hero->target()->Name() : "-");
    };
    const std::string before = state();

    struct Case {
        const char* what;
        std::function<void()> send;
    };
    const std::vector<Case> cases = {
        {"a target A does not see", [&] { Send("CmdSetTarget", [&](auto& w) { w.WriteNetId(unseen.NetId()); }); }},
        {"a force-hidden target",
         [&] {
             hero->Hide();
             mine->CmdSetTarget(&mine->Identity());
         }},
        {"more points than unspent", [&] { mine->CmdIncreaseStrengths(27); }},
        {"negative points", [&] { mine->CmdIncreaseStrengths(-1); }},
        {"huge points", [&] { mine->CmdIncreaseStrengths(2147483647); }},
        {"advance without an NPC in reach", [&] { mine->CmdAdvance(1); }},
        {"advance with AdvanceType 0", [&] { mine->CmdAdvance(0); }},
        {"advance with AdvanceType 4", [&] { mine->CmdAdvance(4); }},
        {"reincarnation below maxLevel", [&] { mine->CmdReinCarn(); }},
        {"skill advance of kind 7",
         [&] {
             // The job is set directly on the server so that a missing class advancement is not
             // what stops the command.
             hero->AdvanceJob = 1;
             mine->CmdAdvanceSkill(0, static_cast<AdvanceType>(7), SkillAdvanceType::SkillStr);
         }},
    };
    for (const Case& c : cases) {
        c.send();
        Settle();
        // Takes back what single cases set up on the server, the job and the hiding, before the
        // values are compared and the next case runs.
        hero->AdvanceJob = 0;
        hero->Show();
        EXPECT_EQ(state(), before) << c.what;
    }

    // Once in reach the advance is served; a second one is refused.
    elderObject.GetTransform().SetPosition(hero->GetTransform().Position() + engine::Vector3{1.0f, 0.0f, 0.0f});
    mine->CmdAdvance(1);
    ASSERT_TRUE(w->Until([&] { return hero->AdvanceJob == 1; }));
    EXPECT_EQ(hero->gold(), 1000000 - offer.needGold);
    mine->CmdAdvance(2);
    Settle();
    EXPECT_EQ(hero->AdvanceJob, 1);
    // Exactly the whole budget: 26 passes where 27 was refused above.
    mine->CmdIncreaseStrengths(26);
    ASSERT_TRUE(w->Until([&] { return hero->strength == 26; }));
}

TEST_F(PointsNet, TheAntiMacroTestNeedsANearSeenPlayerAndKeepsItsLimits) {
    Place(*other, hero->GetTransform().Position().XY() + Vector2{20.0f, 0.0f});
    TestPlayer* theirs = w->Copy<TestPlayer>(w->a, other->NetId());
    // A may hold no copy of a player this far off, so the call through the copy is optional, while
    // the message by net id goes out either way.
    if (theirs) mine->CmdMacroAttackSend(&theirs->Identity());
    Send("CmdMacroAttackSend", [&](auto& w) { w.WriteNetId(other->NetId()); });
    Settle();
    EXPECT_EQ(panel->started, 0);  // 20 units away

    Place(*other, hero->GetTransform().Position().XY() + Vector2{3.0f, 0.0f});
    // The server has to count B's player among those A observes, which can take some frames after
    // the move.
    ASSERT_TRUE(w->Until([&] { return hero->ConnectionToClient()->Observes(other->NetId()); }));
    Send("CmdMacroAttackSend", [&](auto& w) { w.WriteNetId(other->NetId()); });
    ASSERT_TRUE(w->Until([&] { return panel->started == 1; }));
    time.now += 30.0;  // the sender's minute is not over, and the target is under test
    Send("CmdMacroAttackSend", [&](auto& w) { w.WriteNetId(other->NetId()); });
    Settle();
    EXPECT_EQ(panel->started, 1);
    // The clock now stands at 1000 + 30 + 600 = 1630, past the limits that the first test started
    // at 1000.
    time.now += 600.0;
    Send("CmdMacroAttackSend", [&](auto& w) { w.WriteNetId(other->NetId()); });
    ASSERT_TRUE(w->Until([&] { return panel->started == 2; }));
}

TEST(PointsHost, TheHostsOwnCommandsRunAtOnce) {
    NetWorld w{NetWorld::Form::Host};
    TestPlayer& host = w.Join(w.a, "Host");
    // Level 2 gives 3 x (2 - 1) = 3 points, which the first call spends in full.
    host._level = 2;
    host.CmdIncreaseDexteritys(3);
    EXPECT_EQ(host.dexterity, 3);
    host.CmdIncreaseDexteritys(1);  // nothing left
    EXPECT_EQ(host.dexterity, 3);
    host.CmdSetTarget(&host.Identity());
    EXPECT_EQ(host.target(), &host);
    host.CmdClearTarget();
    EXPECT_EQ(host.target(), nullptr);
}

}  // namespace
