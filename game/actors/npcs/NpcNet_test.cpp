/*
 * Plays one networked scene on a server and two clients and checks that what the server decides
 * for a walking NPC shows on both client copies. SetUp joins the clients and then places the town
 * post; the test sets up the guide's shop before spawning it. From there it polls with Until,
 * because client copies catch up with the server only after some delay. Client copies are found
 * again through the guide's net id at each poll, not kept between waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/TextLabel.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingAnimationController.h"

namespace {

// A guide from the town-post template, whose waypoint is authored in the
// template: the well, 12 units north of it.
class NpcNet : public ActorContentTest {
public:
    std::unique_ptr<NetWorld> w;
    TestNpc* guide = nullptr;
    engine::GameObject* well = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        w->Join(w->a, "Hero");
        w->Join(w->b, "Other");
        engine::GameObject& post = w->Place("Prefabs/TestTownPost", {0, 0});
        guide = post.FindChild("Guide")->GetComponent<TestNpc>();
        well = post.FindChild("Waypoints")->FindChild("Well");
    }
    void TearDown() override {
        // The world goes first, the reverse of SetUp, so it is gone before the base fixture takes
        // down what it prepared.
        w.reset();
        ActorContentTest::TearDown();
    }
    // Turns the stock into a plain vector, so server and client can be compared with ==, order and
    // duplicates included.
    static std::vector<std::string> Stock(const Npc& npc) {
        std::vector<std::string> names;
        for (size_t i = 0; i < npc.pedlarSaleItems.Count(); ++i) names.push_back(npc.pedlarSaleItems[i]);
        return names;
    }
    // Counts in one scene only. Each client shows effects in its own scene, so the clients are
    // checked separately.
    static size_t Effects(engine::Scene& scene) {
        const std::vector<engine::GameObject*> objects = scene.Objects();
        return static_cast<size_t>(std::count_if(objects.begin(), objects.end(),
                                                 [](engine::GameObject* o) { return o->Name() == "NPCAppearEffect"; }));
    }
    // A client that has no copy yet is skipped, so the result holds between zero and two entries.
    std::vector<TestNpc*> Copies() const {
        std::vector<TestNpc*> copies;
        for (engine::net::NetworkClient* client : {&w->a, &w->b})
            if (TestNpc* copy = w->Copy<TestNpc>(*client, guide->NetId())) copies.push_back(copy);
        return copies;
    }
};

TEST_F(NpcNet, TheGuideWalksToItsAuthoredWaypointOnBothClientsWithItsPedlarStockAndItsLabels) {
    // An ASSERT, because the next line indexes the first waypoint.
    ASSERT_EQ(guide->waypoints.size(), 1u);
    EXPECT_EQ(guide->waypoints[0].Get(), well);
    // Two unique rolls at level 1, where the elixir is the only unique item.
    guide->pedlarShop = {true, "Pedlar", 1, 2, 0, 1.0f, 0, 1.0f, 2, 1.0f};
    // Taken before the spawn, so it is the place before any walking. It later proves that the
    // copies moved and serves as the target of the jump.
    const engine::Vector2 start = guide->GetTransform().Position().XY();
    w->server.Spawn(guide->GetGameObject());

    ASSERT_TRUE(w->Until([&] {
        std::vector<TestNpc*> copies = Copies();
        // The size is tested first because all_of is true for an empty list. The flag count is
        // likewise tested before flag 2 is read.
        return copies.size() == 2 && std::all_of(copies.begin(), copies.end(), [&](TestNpc* copy) {
                   auto* animation = dynamic_cast<RecordingAnimationController*>(copy->animationController);
                   return copy->state() == "MOVING" && copy->GetTransform().Position().XY() != start && animation &&
                          animation->States.size() == 8 && animation->States[2] && Stock(*copy) == Stock(*guide);
               });
    }));
    EXPECT_EQ(Stock(*guide), (std::vector<std::string>{"Elixir", "Elixir"}));
    // Tells a walk to a waypoint from a random one.
    EXPECT_TRUE(guide->wayPointMoving);
    ASSERT_TRUE(w->Until([&] {
        std::vector<TestNpc*> copies = Copies();
        return guide->state() == "IDLE" && std::all_of(copies.begin(), copies.end(), [&](TestNpc* copy) {
                   return copy->state() == "IDLE" &&
                          (copy->GetTransform().Position() - guide->GetTransform().Position()).Magnitude() < 0.01f;
               });
    }));
    // The copies were compared with the guide only, so the guide itself must be held against the
    // well.
    EXPECT_LT((guide->GetTransform().Position() - well->GetTransform().Position()).Magnitude(), 0.5f);

    for (TestNpc* copy : Copies()) {
        // The client copies walked with the moving flag, showed the category and never jumped.
        auto* animation = dynamic_cast<RecordingAnimationController*>(copy->animationController);
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(animation->States[0]);
        EXPECT_FALSE(animation->States[2]);
        ASSERT_NE(copy->categoryOverlay.Get(), nullptr);
        EXPECT_EQ(copy->categoryOverlay->text, "[potion]");
        EXPECT_EQ(Effects(copy->GetScene()), 0u);
    }
    // The server's own NPC gets no label, unlike the client copies.
    EXPECT_EQ(guide->categoryOverlay.Get(), nullptr);

    // A jump is shown by the appear effect on every client.
    guide->WarpBySkill(*guide, start);
    // The walk left both counts at 0, so one jump must bring each to exactly 1.
    ASSERT_TRUE(w->Until([&] { return Effects(w->sceneA) == 1 && Effects(w->sceneB) == 1; }));
}

}  // namespace
