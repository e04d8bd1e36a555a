#include "app/road/ClientRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/road/RoadWorld.h"
#include "engine/testing/ClosedPort.h"
#include "engine/testing/ScopedEnv.h"

namespace {

TEST_F(RoadWorld, ANewAccountGetsACharacterOfTheFirstClassAndComesBackToIt) {
    if (!server) return;
    ClientRoad& first = Road("walker-1", "Walker");
    ASSERT_TRUE(Ends(first));
    ASSERT_EQ(first.step(), ClientRoad::Step::InWorld) << first.failure();
    EXPECT_TRUE(first.created());
    // The server's player goes online at its next frame.
    Frame();
    Player* player = ServerPlayer("Walker");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->className, "Warrior");
    clients.back().manager->StopClient();
    Settle();

    // The same user later: no second character, straight into the stored one,
    // and the lobby's preview of it is gone once it enters.
    ClientRoad& again = Road("walker-1", "Other");
    // The seat gives the lobby's preview a place to stand, so that no child left on it shows the
    // preview was removed.
    engine::GameObject& seat = clients.back().scene->CreateObject("Seat");
    clients.back().manager->selectionLocations.emplace_back(&seat);
    ASSERT_TRUE(Ends(again));
    ASSERT_EQ(again.step(), ClientRoad::Step::InWorld) << again.failure();
    EXPECT_FALSE(again.created());
    EXPECT_EQ(seat.ChildCount(), 0);
    Frame();
    EXPECT_NE(ServerPlayer("Walker"), nullptr);
    // The account is found by the hash of the user id, salted with the default salt plus the id.
    // One name in the list means "Other" was not created.
    EXPECT_EQ(Database::CharactersForAccount(Database::getUserNo(
                  Utils::PBKDF2Hash("walker-1", std::string(NetworkManagerMMO::DefaultLoginSalt) + "walker-1"))),
              std::vector<std::string>{"Walker"});
}

TEST_F(RoadWorld, AFailedStepNamesItselfAndWhy) {
    if (!server) return;
    struct Case {
        std::string user;
        uint16_t standInPort;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"", 0, "sign in: no user id to sign in with"},
        {"lost-1", engine::testing::ClosedPort(), "stand-in: the stand-in could not be reached"},
    };
    // No id from the environment either.
    engine::testing::ScopedEnv noUser(engine::platform::LocalSignInProvider::EnvironmentVariable, nullptr);
    for (const Case& c : cases) {
        ClientRoad& road = Road(c.user, "Lost", c.standInPort);
        ASSERT_TRUE(Ends(road));
        EXPECT_EQ(road.step(), ClientRoad::Step::Failed);
        EXPECT_EQ(road.failure(), c.failure);
    }
}

TEST_F(RoadWorld, AStepWithoutAnAnswerEndsAtItsBound) {
    if (!server) return;
    // The server refuses this name, so the lobby never gets a character.
    ClientRoad& road = Road("bound-1", "no spaces allowed");
    road.options.stepSeconds = 5;
    ASSERT_TRUE(Until([&] { return road.step() == ClientRoad::Step::CreateCharacter; }));
    // 4 s lie within the bound of 5 s; the 2 s after them make 6 s and pass it.
    Pass(4);
    EXPECT_EQ(road.step(), ClientRoad::Step::CreateCharacter);
    Pass(2);
    EXPECT_EQ(road.step(), ClientRoad::Step::Failed);
    EXPECT_EQ(road.failure(), "create character: nothing within 5 s");
}

}  // namespace
