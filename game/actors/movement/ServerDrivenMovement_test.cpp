/*
 * Tests movement that the server decides, using a goblin whose walks and warps two clients follow.
 * The fixture joins both clients, spawns the goblin and waits until each client has a copy. The
 * tests then move the server's agent and watch the dirty bit, the length of the copies' steps or
 * the log. The last test builds its own world, since B needs a different mesh there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/SceneNavigation.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/movement/NetworkNavMeshAgent2D.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::Vector2;

bool Near(Vector2 a, Vector2 b, float within = 0.02f) { return Vector2::Distance(a, b) <= within; }
Vector2 At(const engine::Component& c) { return c.GetTransform().Position().XY(); }

class ServerDrivenMovement : public ::testing::Test {
protected:
    void SetUp() override {
        w.Join(w.a, "Hero");
        w.Join(w.b, "Other");
        ASSERT_TRUE(w.Until([&] { return seenByA() && seenByB(); }));
    }
    // Looked up afresh on each call and null until that client has its copy, which is what SetUp
    // waits for.
    TestEntity* seenByA() { return w.Copy<TestEntity>(w.a, goblin.NetId()); }
    TestEntity* seenByB() { return w.Copy<TestEntity>(w.b, goblin.NetId()); }

    NetWorld w;
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    NetworkNavMeshAgent2D& movement = *goblin.GetGameObject().GetComponent<NetworkNavMeshAgent2D>();
};

TEST_F(ServerDrivenMovement, AWalkThatEndsMarksTheStateOnceAndTheClientsStopThere) {
    int dirtyFrames = 0;
    bool walked = false;
    w.beforeSend = [&] {
        // Latched before the count below, so that idle frames before the walk starts are not taken
        // for its end.
        walked = walked || goblin.agent->hasPath();
        if (walked && !goblin.agent->hasPath() && movement.IsDirtyBit(NetworkNavMeshAgent2D::StateBit)) ++dirtyFrames;
    };
    goblin.agent->SetDestination({7, 5});
    ASSERT_TRUE(w.Until([&] { return walked && !goblin.agent->hasPath(); }));
    // These extra frames would expose a state that is marked again and again while the goblin
    // stands; the count must stay at 1.
    for (int frame = 0; frame < 20; ++frame) w.Frame();
    EXPECT_EQ(dirtyFrames, 1);
    for (TestEntity* copy : {seenByA(), seenByB()}) {
        EXPECT_TRUE(Near(At(*copy), At(goblin), 0.05f));
        EXPECT_FALSE(copy->agent->hasPath());
        EXPECT_EQ(copy->agent->velocity(), (Vector2{0, 0}));
    }
}

TEST_F(ServerDrivenMovement, AJumpReachesClientsAsAWarpAndAClientFarBehindWarpsOnTheNextState) {
    TestEntity& copy = *seenByB();
    // A walk moves the copy less than a unit a frame; a warp moves it at once.
    float longestStep = 0.0f;
    Vector2 last = At(copy);
    // Starts a new measurement on each call, so the six-unit jump of the first phase cannot
    // satisfy the check of the second.
    auto longestStepUntil = [&](const std::function<bool()>& done) {
        longestStep = 0.0f;
        last = At(copy);
        return w.Until([&] {
            longestStep = std::max(longestStep, Vector2::Distance(last, At(copy)));
            last = At(copy);
            return done();
        });
    };
    ASSERT_TRUE(goblin.agent->Warp({11, 5}));  // 6 units: more than its speed in one frame
    ASSERT_TRUE(longestStepUntil([&] { return Near(At(copy), {11, 5}, 0.0f); }));
    // The goblin goes from x = 5 to x = 11, so a single step above 5.9 means the copy jumped the
    // whole way.
    EXPECT_GT(longestStep, 5.9f);

    // Only B's copy is moved, so the server knows nothing of it. The walk below brings the next
    // state, which finds the copy far behind.
    ASSERT_TRUE(copy.agent->Warp({11, 15}));  // 10 units behind
    goblin.agent->SetDestination({12, 5});
    ASSERT_TRUE(longestStepUntil([&] { return Vector2::Distance(At(copy), At(goblin)) < 1.0f; }));
    // The gap shrinks from about 10 units to less than 1, and a step of more than 9 shows that a
    // warp closed it.
    EXPECT_GT(longestStep, 9.0f);
}

TEST(ServerDrivenMovementOffTheMesh, AClientAgentOffItsMeshLogsTheDestinationInsteadOfWalking) {
    NetWorld w;
    // B's mesh lies far from where the goblin walks.
    engine::nav::SceneNavigation::Of(w.sceneB).Build(engine::nav::NavMeshSource::FromJson(
        nlohmann::json::parse(R"({"walkableAreas": [{"points": [[20, 20], [30, 20], [30, 30], [20, 30]]}]})")));
    // B joins after its mesh has been replaced, so the goblin's copy finds no mesh at (5, 5).
    w.Join(w.b, "Other");
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestEntity>(w.b, goblin.NetId()) != nullptr; }));
    // Capturing starts once the copy exists, so the warning found below belongs to the walk that
    // follows.
    engine::LogCapture log;
    goblin.agent->SetDestination({7, 5});
    EXPECT_TRUE(w.Until([&] {
        // Monsters carry no name component: the copy bears its template's name,
        // where it was made, since it could not be placed on B's mesh.
        return log.Contains(engine::LogLevel::Warning,
                            "NetworkNavMeshAgent.OnDeserialize: agent not on NavMesh, name=TestActor "
                            "position=(0.0, 0.0, 0.0) destination=(7.0, 5.0)");
    }));
    EXPECT_FALSE(w.Copy<TestEntity>(w.b, goblin.NetId())->agent->hasPath());
}

}  // namespace
