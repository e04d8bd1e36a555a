#include "app/road/ClientRoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/testing/ClosedPort.h"
#include "engine/testing/ScopedEnv.h"
#include "game/login/LobbyWorld.h"
#include "tools/certstandin/LoginCertStandIn.h"

namespace {

// The road against a real server manager and the real stand-in, both on free
// loopback ports, with the login tests' classes.
class ClientRoadTest : public LobbyWorld {
protected:
    void SetUp() override {
        LobbyWorld::SetUp();
        if (!server) return;
        LoginCertStandIn::Settings s;
        s.port = 0;
        s.servers = {{"Local", "127.0.0.1", std::to_string(server->server.Port()), 1}};
        standIn = std::make_unique<LoginCertStandIn>(s);
        standIn->Start();
    }
    void TearDown() override {
        if (standIn) standIn->Stop();
        LobbyWorld::TearDown();
    }

    ClientRoad& Road(const std::string& user, const std::string& name, uint16_t standInPort = 0) {
        Client& c = clients.emplace_back();
        c.scene = std::make_unique<engine::Scene>(time, "road" + std::to_string(clients.size()));
        engine::GameObject& holder = c.scene->CreateObject("NetworkManager");
        c.manager = &holder.AddComponent<NetworkManagerMMO>();
        Configure(*c.manager);
        c.popup = &holder.AddComponent<RecordingPopup>();
        c.manager->uiPopup = c.popup;
        auto& road = holder.AddComponent<ClientRoad>();
        road.options.userId = user;
        road.options.characterName = name;
        road.options.standInPort = standInPort ? standInPort : standIn->Port();
        return road;
    }

    bool Ends(ClientRoad& road) {
        return Until(
            [&] { return road.step() == ClientRoad::Step::InWorld || road.step() == ClientRoad::Step::Failed; });
    }

    std::unique_ptr<LoginCertStandIn> standIn;
};

TEST_F(ClientRoadTest, ANewAccountGetsACharacterOfTheFirstClassAndComesBackToIt) {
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

    // The same user later: no second character, straight into the stored one.
    ClientRoad& again = Road("walker-1", "Other");
    ASSERT_TRUE(Ends(again));
    ASSERT_EQ(again.step(), ClientRoad::Step::InWorld) << again.failure();
    EXPECT_FALSE(again.created());
    Frame();
    EXPECT_NE(ServerPlayer("Walker"), nullptr);
    EXPECT_EQ(Database::CharactersForAccount(Database::getUserNo(
                  Utils::PBKDF2Hash("walker-1", std::string(NetworkManagerMMO::DefaultLoginSalt) + "walker-1"))),
              std::vector<std::string>{"Walker"});
}

TEST_F(ClientRoadTest, AFailedStepNamesItselfAndWhy) {
    if (!server) return;
    struct Case {
        std::string user;
        uint16_t standInPort;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"", 0, "sign in: no user id to sign in with"},
        {"lost-1", ClosedPort(), "stand-in: the stand-in could not be reached"},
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

TEST_F(ClientRoadTest, AStepWithoutAnAnswerEndsAtItsBound) {
    if (!server) return;
    // The server refuses this name, so the lobby never gets a character.
    ClientRoad& road = Road("bound-1", "no spaces allowed");
    road.options.stepSeconds = 5;
    ASSERT_TRUE(Until([&] { return road.step() == ClientRoad::Step::CreateCharacter; }));
    Pass(4);
    EXPECT_EQ(road.step(), ClientRoad::Step::CreateCharacter);
    Pass(2);
    EXPECT_EQ(road.step(), ClientRoad::Step::Failed);
    EXPECT_EQ(road.failure(), "create character: nothing within 5 s");
}

}  // namespace
