#pragma once

// Test-only: a server scene with its network manager, two classes and their
// start positions, and client scenes with managers of their own, over
// loopback TCP and the fresh test database. Every side is stepped by hand.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/ActorWorld.h"
#include "game/client/services/UIPopup.h"
#include "game/content/NetworkClock.h"
#include "game/content/Utils.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/NetworkStartPositionForClass.h"

// Keeps what the client was shown.
class RecordingPopup : public UIPopup {
public:
    std::vector<std::string> shown;
    void Show(const std::string& message, UIPopupButtonEvent) override { shown.push_back(message); }
};

class LobbyWorld : public LoginTestDatabase {
protected:
    struct Client {
        std::unique_ptr<engine::Scene> scene;
        NetworkManagerMMO* manager = nullptr;
        RecordingPopup* popup = nullptr;
        std::vector<engine::GameObject*> locations;
    };

    // A bare client that sends what it is told, and keeps what it receives.
    struct RawClient {
        engine::net::NetworkClient client;
        std::vector<ErrorMsg> errors;
        std::vector<CharactersAvailableMsg> lists;
    };

    RawClient& Raw() {
        RawClient& r = raws.emplace_back();
        r.client.clock = &time;
        r.client.RegisterHandler<ErrorMsg>([&r](ErrorMsg& m) { r.errors.push_back(m); });
        r.client.RegisterHandler<CharactersAvailableMsg>([&r](CharactersAvailableMsg& m) { r.lists.push_back(m); });
        r.client.Connect("127.0.0.1", server->server.Port());
        EXPECT_TRUE(Until([&] { return r.client.IsConnected(); }));
        return r;
    }

    static constexpr const char* warrior = "Prefabs/Warrior";
    static constexpr const char* archer = "Prefabs/Archer";

    void SetUp() override {
        LoginTestDatabase::SetUp();
        if (!instance) return;
        content.Prepare();
        engine::net::NetworkIdentity::Register(engine::ComponentRegistry::Global());
        engine::Resources::ResetShared(engine::testing::SourceTree::Path(LoginContent::loginRoot));
        engine::Preferences::SetShared(engine::Preferences::InMemory());
        // The actors' network time is the server's (0 until it starts), as in the program.
        NetworkClock::Bind([this] { return server && server->IsServerActive() ? server->server.Time() : 0.0; });
        logoutTime = 0;
        serverScene = std::make_unique<engine::Scene>(time, "server");
        server = &serverScene->CreateObject("NetworkManager").AddComponent<NetworkManagerMMO>();
        Configure(*server);
        server->bindAddress = "127.0.0.1";
        server->port = 0;
        // A plain place first, then one per class: a class's own place wins over the first.
        for (const char* name : {"Start", "StartWarrior", "StartArcher"}) {
            engine::GameObject& place = serverScene->CreateObject(name);
            place.GetTransform().SetPosition({static_cast<float>(server->StartPositions().size() * 10), 0, 0});
            if (std::string(name) != "Start") {
                place.AddComponent<NetworkStartPositionForClass>().playerPrefab =
                    engine::Resources::Shared().LoadPath<engine::Template>(
                        name == std::string("StartWarrior") ? warrior : archer);
            }
            server->RegisterStartPosition(place);
        }
        server->StartServer();
    }

    void TearDown() override {
        for (Client& c : clients) {
            if (c.manager) c.manager->StopClient();
        }
        if (server) server->StopServer();
        for (RawClient& r : raws) r.client.Disconnect();
        clients.clear();
        raws.clear();
        serverScene.reset();
        LoginTestDatabase::TearDown();
    }

    static void Configure(NetworkManagerMMO& manager) {
        manager.playerTemplates = {warrior, archer};
        manager.applicationVersion = "1.0.3";
    }

    // A client that connects as platform user `user` (the login goes out on connect).
    Client& Connect(const std::string& user, const std::string& version = "1.0.3") {
        Client& c = clients.emplace_back();
        c.scene = std::make_unique<engine::Scene>(time, "client" + std::to_string(clients.size()));
        engine::GameObject& holder = c.scene->CreateObject("NetworkManager");
        c.manager = &holder.AddComponent<NetworkManagerMMO>();
        Configure(*c.manager);
        c.manager->applicationVersion = version;
        c.popup = &holder.AddComponent<RecordingPopup>();
        c.manager->uiPopup = c.popup;
        for (int i = 0; i < 4; ++i) {
            c.locations.push_back(&c.scene->CreateObject("Location" + std::to_string(i)));
            c.manager->selectionLocations.emplace_back(c.locations.back());
        }
        c.manager->networkAddress = "127.0.0.1";
        c.manager->port = server->server.Port();
        c.manager->loginAccount = user;
        c.manager->StartClient();
        return c;
    }

    // One frame everywhere without time passing (the database threads answer meanwhile).
    void Frame(double dt = 0.0) {
        time.Advance(dt);
        serverScene->RunFrame();
        for (Client& c : clients) c.scene->RunFrame();
        for (RawClient& r : raws) {
            r.client.Poll();
            r.client.Flush();
        }
    }

    // Time passes in frames of at most a quarter second, the longest frame the engine takes.
    void Pass(double seconds) {
        for (; seconds > 1e-9; seconds -= 0.25) Frame(seconds < 0.25 ? seconds : 0.25);
    }

    template <class Condition>
    bool Until(Condition condition) {
        for (int i = 0; i < 5000000; ++i) {
            Frame();
            if (condition()) return true;
            std::this_thread::yield();
        }
        return condition();
    }

    // Frames until every read and write of the road is done.
    void Settle() {
        for (int i = 0; i < 20; ++i) Frame();
        Until([&] {
            DbReaderPool* readers = instance->readers();
            QueuedQueries* queue = instance->queryQueue();
            return (!readers || readers->pending() == 0) && queue->completed() + queue->failures() == queue->enqueued();
        });
        for (int i = 0; i < 10; ++i) Frame();
    }

    bool InLobby(Client& c) {
        return Until([&] { return c.manager->state == NetworkState::Lobby; });
    }

    // Logs in, waits for the list and creates the characters.
    Client& LoggedIn(const std::string& user, std::vector<std::pair<std::string, int32_t>> characters = {}) {
        Client& c = Connect(user);
        EXPECT_TRUE(InLobby(c));
        for (const auto& [name, classIndex] : characters) {
            const size_t before = c.manager->charactersAvailableMsg->characters->size();
            c.manager->client.Send(CharacterCreateMsg{name, classIndex});
            EXPECT_TRUE(Until([&] { return c.manager->charactersAvailableMsg->characters->size() == before + 1; }));
        }
        return c;
    }

    // Selects the character at index and waits for the local player.
    Player* Enter(Client& c, int32_t index) {
        c.manager->client.AddPlayer(AddPlayerIndex::Bytes(index));
        if (!Until([&] { return c.manager->client.LocalPlayer() != nullptr; })) return nullptr;
        // The server's player starts (and goes online) at its next frame.
        Frame();
        return c.manager->client.LocalPlayer()->GetGameObject().GetComponent<Player>();
    }

    Player* ServerPlayer(const std::string& name) {
        auto& online = ActorWorld::Of(*serverScene).onlinePlayers;
        auto found = online.find(name);
        return found == online.end() ? nullptr : found->second;
    }

    bool Closed(Client& c) {
        return Until([&] { return !c.manager->client.Active(); });
    }

    std::vector<std::string> Names(Client& c) {
        std::vector<std::string> names;
        for (const CharacterPreview& p : *c.manager->charactersAvailableMsg->characters) names.push_back(p.name);
        return names;
    }

    static std::string AccountOf(const std::string& user) {
        return Utils::PBKDF2Hash(user, std::string(NetworkManagerMMO::DefaultLoginSalt) + user);
    }

    LoginContent content;
    engine::ManualClock time;
    std::unique_ptr<engine::Scene> serverScene;
    NetworkManagerMMO* server = nullptr;
    std::deque<Client> clients;
    std::deque<RawClient> raws;
    double logoutTime = 0;
};
