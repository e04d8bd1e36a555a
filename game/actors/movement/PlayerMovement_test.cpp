/*
 * Tests how a player's own movement travels between two clients, a and b, and the server in a
 * simulated NetWorld. The fixture joins one player per client; the tests then walk, warp or report
 * with A's copy, run frames and compare the positions held by the server, the owner and the
 * observer. StandAt gives a test a common start on both sides. The host case builds its own world,
 * in which the server and the player's client are one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::Vector2;
using Rubberbanding = NetworkNavMeshAgentRubberbanding2D;

// The bound is inclusive, so a within of 0 asks for exactly equal positions.
bool Near(Vector2 a, Vector2 b, float within = 0.02f) { return Vector2::Distance(a, b) <= within; }
Vector2 At(const engine::Component& c) { return c.GetTransform().Position().XY(); }

// Builds the message by hand so that a test can choose the sending connection and damage the
// arguments, which CmdMoved does not allow.
engine::net::CommandMessage MovedCommand(const Rubberbanding& movement, std::vector<uint8_t> arguments) {
    engine::net::CommandMessage message;
    message.netId = movement.NetId();
    message.componentIndex = movement.ComponentIndex();
    message.callId = engine::net::RemoteCallRegistry::CallId("NetworkNavMeshAgentRubberbanding2D", "CmdMoved");
    message.arguments = std::move(arguments);
    return message;
}

std::vector<uint8_t> PointArguments(Vector2 point) {
    engine::net::NetworkWriter writer;
    writer.WriteFloat(point.x);
    writer.WriteFloat(point.y);
    return {writer.Data().begin(), writer.Data().end()};
}

class PlayerMovement : public ::testing::Test {
protected:
    void SetUp() override {
        // Waits until B has its copy of the hero, then keeps pointers to A's copy for the tests to
        // act on.
        ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) != nullptr; }));
        mine = w.Copy<TestPlayer>(w.a, hero.NetId());
        myMovement = w.Copy<Rubberbanding>(w.a, hero.NetId());
    }

    // Server and client stand at a point; the client has nothing to report.
    void StandAt(Vector2 point) {
        ASSERT_TRUE(hero.agent->Warp(point));
        ASSERT_TRUE(mine->agent->Warp(point));
        // With the last sent position equal to the new one, Tick sees no distance to report. On
        // the server, the warp itself restarts the accepted point through onWarped.
        myMovement->lastSentPosition = point;
        w.Frame();
    }

    // Members are built in this order, and w must exist before Join is called on it for the
    // players below.
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    TestPlayer* mine = nullptr;
    Rubberbanding* myMovement = nullptr;
};

TEST_F(PlayerMovement, TheLocalPlayersWalkIsAcceptedAndOthersSeeItWalkAndComeToRestWhereItStopped) {
    const Vector2 start = At(hero), end{6.0f, 8.0f};
    TestPlayer& seen = *w.Copy<TestPlayer>(w.b, hero.NetId());
    mine->agent->SetDestination(end);
    // Both copies walk: no frame moves them farther than a frame's walk.
    float longestServerStep = 0.0f, longestSeenStep = 0.0f;
    Vector2 lastServer = At(hero), lastSeen = At(seen);
    bool serverWalked = false;
    ASSERT_TRUE(w.Until([&] {
        // The condition doubles as a probe: each time it is evaluated it measures the step since
        // the last time, before it decides whether the walk is over.
        longestServerStep = std::max(longestServerStep, Vector2::Distance(lastServer, At(hero)));
        longestSeenStep = std::max(longestSeenStep, Vector2::Distance(lastSeen, At(seen)));
        lastServer = At(hero);
        lastSeen = At(seen);
        // Latched, because the path is gone again by the time the wait ends.
        serverWalked = serverWalked || hero.agent->hasPath();
        return Near(At(*mine), end) && !seen.agent->hasPath() && Near(At(seen), At(hero), 0.001f) &&
               !hero.agent->hasPath();
    }));
    EXPECT_TRUE(serverWalked);
    // If the copies were warped to reported points instead of walking, a single step could be as
    // long as a whole report's distance.
    EXPECT_LT(longestServerStep, 0.5f);
    EXPECT_LT(longestSeenStep, 0.5f);
    EXPECT_GT(Vector2::Distance(start, At(hero)), 6.0f);
    // At most one unreported step short of where A stopped.
    EXPECT_TRUE(Near(At(hero), At(*mine), Rubberbanding::epsilon + 0.01f));
}

TEST_F(PlayerMovement, RefusedReportsAreAnsweredByAResetToTheServersPositionAndMoveNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector2 base{-1.0f, 2.0f};  // beside the wall from (-4, -10) to (-2, 25)
    struct Case {
        std::string name;
        Vector2 reported;
        double waitSeconds;
        std::function<void(TestPlayer&)> prepare;
    };
    auto nothing = [](TestPlayer&) {};
    const std::vector<Case> cases = {
        {"a jump farther than the allowance", {9.0f, 2.0f}, 1.0, nothing},
        {"a point off the mesh", {-3.0f, 2.0f}, 1.0, nothing},
        {"a point behind the wall", {-5.0f, 2.0f}, 1.0, nothing},
        {"a frozen player", {0.0f, 2.0f}, 1.0, [](TestPlayer& p) { p.SetFrozen(1); }},
        {"a dead player", {0.0f, 2.0f}, 1.0, [](TestPlayer& p) { p.SetHealth(0); }},
        {"a stunned player",
         {0.0f, 2.0f},
         1.0,
         [](TestPlayer& p) {
             p.stunTimeEnd = 1e9;
             p.stateChange("STUNNED");
         }},
        {"ten seconds of walking after standing still", {29.0f, 2.0f}, 10.0, nothing},
        {"NaN", {nan, 2.0f}, 1.0, nothing},
        {"infinity", {-1.0f, -inf}, 1.0, nothing},
    };
    // The same fixture accepts an honest step.
    StandAt(base);
    // The warp in StandAt restarted the accepted time, so these frames build up the allowance for
    // the two units from x = -1 to x = 1.
    for (int frame = 0; frame < 10; ++frame) w.Frame();
    myMovement->CmdMoved({1.0f, 2.0f});
    ASSERT_TRUE(w.Until([&] { return Near(At(hero), {1.0f, 2.0f}) && !hero.agent->hasPath(); }));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case prepared. Otherwise a report could be refused for the
        // wrong reason, such as a player still frozen.
        hero.SetHealth(hero.healthMax());
        hero.SetFrozen(0);
        hero.stunTimeEnd = 0.0;
        hero.stateChange("IDLE");
        StandAt(base);
        // Counts each frame as 0.1 s. The ten-second case waits far longer than kMaxElapsed, so
        // its allowance is still that of one second.
        for (double waited = 0.0; waited < c.waitSeconds; waited += 0.1) w.Frame();
        // Applied after the wait and right before the report, so that the condition holds when the
        // server checks it.
        c.prepare(hero);
        // A's player stands a little aside: only the reset brings it back.
        const Vector2 aside{base.x + 0.5f, base.y};
        // This puts A's copy at (-0.5, 2), half a unit from the base and well outside Near's 0.02,
        // so the wait below cannot succeed before the reset arrives.
        ASSERT_TRUE(mine->agent->Warp(aside));
        // Keeps Tick from reporting the half unit aside on its own, which the server might accept
        // as an honest step.
        myMovement->lastSentPosition = aside;
        myMovement->CmdMoved(c.reported);
        EXPECT_TRUE(w.Until([&] { return Near(At(*mine), base); }));
        EXPECT_TRUE(Near(At(hero), base));
        EXPECT_FALSE(hero.agent->hasPath());
    }
}

TEST_F(PlayerMovement, TheClientReportsMovesAboveEpsilonAtMostOncePerSendInterval) {
    StandAt({2.0f, 2.0f});
    const double before = myMovement->lastSentTime;
    // A move of 0.05 is below the epsilon of 0.1, so no report may leave and the send time must
    // stay as it was.
    ASSERT_TRUE(mine->agent->Warp({2.05f, 2.0f}));
    for (int frame = 0; frame < 5; ++frame) w.Frame();
    EXPECT_EQ(myMovement->lastSentTime, before);
    EXPECT_TRUE(Near(At(hero), {2.0f, 2.0f}, 0.0f));

    // 0.2 units every 0.02 s for a second: at most one report per 0.1 s interval.
    std::vector<double> sent;
    double lastSent = myMovement->lastSentTime;
    Vector2 at{2.05f, 2.0f};
    for (int frame = 0; frame < 50; ++frame) {
        // Fifty steps of 0.2 take x from 2.05 to 12.05. At five frames of 0.02 s per interval,
        // about ten reports fit, and the check for eight leaves some room.
        at.x += 0.2f;
        ASSERT_TRUE(mine->agent->Warp(at));
        w.Frame(0.02);
        // Tick writes lastSentTime when it reports, so a changed value marks a report.
        if (myMovement->lastSentTime != lastSent) sent.push_back(myMovement->lastSentTime);
        lastSent = myMovement->lastSentTime;
    }
    EXPECT_GE(sent.size(), 8u);
    // The 1e-9 allows for rounding in the summed frame times.
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_GE(sent[i] - sent[i - 1], 0.1 - 1e-9);
    // The server's copy walks to the last reported point, so it needs more frames after the client
    // has stopped.
    ASSERT_TRUE(w.Until([&] { return Near(At(hero), myMovement->lastSentPosition); }));
}

TEST_F(PlayerMovement, MovedCommandsFromAnotherConnectionOrTruncatedAreRefused) {
    StandAt({2.0f, 2.0f});
    Rubberbanding& movement = *hero.GetGameObject().GetComponent<Rubberbanding>();
    {
        engine::LogCapture log;
        // B sends complete arguments for A's player, so the warning looked for below concerns the
        // sender and not the data.
        w.b.Send(MovedCommand(movement, PointArguments({3.0f, 2.0f})));
        for (int frame = 0; frame < 10; ++frame) w.Frame();
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "does not own it"));
        EXPECT_TRUE(Near(At(hero), {2.0f, 2.0f}, 0.0f));
    }
    std::vector<uint8_t> truncated = PointArguments({3.0f, 2.0f});
    // Five bytes cannot hold two four-byte floats, so y is cut short.
    truncated.resize(5);
    w.a.Send(MovedCommand(movement, truncated));
    // The broken message costs its sender the connection, while B stays connected.
    EXPECT_TRUE(w.Until([&] { return !w.a.IsConnected(); }));
    EXPECT_TRUE(w.b.IsConnected());
    EXPECT_TRUE(Near(At(hero), {2.0f, 2.0f}, 0.0f));
}

TEST(PlayerMovementOnAHost, TheHostsOwnPlayerMarksItsStateInsteadOfReporting) {
    NetWorld w(NetWorld::Form::Host);
    TestPlayer& host = w.Join(w.a, "Host");
    w.Join(w.b, "Guest");
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, host.NetId()) != nullptr; }));
    Rubberbanding& movement = *host.GetGameObject().GetComponent<Rubberbanding>();
    const double accepted = movement.lastAcceptedTime;
    bool dirty = false;
    // Sampled just before sending and latched, so one marked frame during the walk is enough.
    w.beforeSend = [&] { dirty = dirty || movement.IsDirtyBit(Rubberbanding::StateBit); };
    host.agent->SetDestination({5.0f, 6.0f});
    TestPlayer& seen = *w.Copy<TestPlayer>(w.b, host.NetId());
    ASSERT_TRUE(w.Until([&] { return Near(At(host), {5.0f, 6.0f}) && Near(At(seen), At(host), 0.3f); }));
    EXPECT_TRUE(dirty);
    // OnCmdMoved renews this time when it accepts a report, so an unchanged value shows that the
    // host's walk took the other branch in Tick.
    EXPECT_EQ(movement.lastAcceptedTime, accepted);  // no report reached the server's check
}

}  // namespace
