#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/road/ClientRoad.h"
#include "app/road/GameComponents.h"
#include "app/road/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/LayerTable.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/NetworkClock.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/logoutTools.h"
#include "tools/bot/Bot.h"
#include "tools/bot/BotPopup.h"
#include "tools/certstandin/LoginCertStandIn.h"

namespace {

// The sample world as the program runs it: a server on its scene and the
// bot's client on its own copy of the scene, over loopback TCP, with the
// stand-in and the fresh test database. Time is stepped by hand.
class SampleWorldPlay : public LoginTestDatabase {
protected:
    static std::filesystem::path Scenes() { return engine::testing::SourceTree::Path("assets/Scenes"); }

    struct BotClient {
        std::unique_ptr<engine::Scene> scene;
        NetworkManagerMMO* manager = nullptr;
        ClientRoad* road = nullptr;
        Bot* bot = nullptr;
    };

    void SetUp() override {
        LoginTestDatabase::SetUp();
        if (!instance) return;
        GameComponents::RegisterAll();
        engine::physics::LayerTable::LoadProject(engine::testing::SourceTree::Path("assets/Settings/Layers.json"));
        engine::Resources::ResetShared(engine::testing::SourceTree::Path("assets/Resources"));
        ContentLoader::SetRoot(engine::testing::SourceTree::Path("assets/Resources"));
        engine::Preferences::SetShared(engine::Preferences::InMemory());
        NetworkClock::Bind([this] { return server && server->IsServerActive() ? server->server.Time() : 0.0; });
        serverScene = std::make_unique<engine::Scene>(time, "World");
        server = &WorldScene::Load(*serverScene, "World", Scenes());
        server->bindAddress = "127.0.0.1";
        server->port = 0;
        server->GetGameObject().SetActive(true);
        server->StartServer();
        // A second of the server's time, as a real login takes: nothing starts at its time zero.
        for (int i = 0; i < 4; ++i) Frame(0.25);
        standIn = std::make_unique<LoginCertStandIn>(LoginCertStandIn::Settings::ForLocalServer(server->server.Port()));
        standIn->Start();
    }

    void TearDown() override {
        for (BotClient& c : bots)
            if (c.manager) c.manager->StopClient();
        if (server) server->StopServer();
        if (standIn) standIn->Stop();
        bots.clear();
        serverScene.reset();
        LoginTestDatabase::TearDown();
    }

    // A headless client as haneul_bot makes it, with its bot when it plays.
    BotClient& Join(const std::string& user, const std::string& name, bool play) {
        BotClient& c = bots.emplace_back();
        c.scene = std::make_unique<engine::Scene>(time, "bot" + std::to_string(bots.size()));
        c.manager = &WorldScene::Load(*c.scene, "World", Scenes());
        c.manager->startOnHeadless = false;
        engine::GameObject& holder = c.manager->GetGameObject();
        c.road = &holder.AddComponent<ClientRoad>();
        c.road->manager = c.manager;
        c.road->options.userId = user;
        c.road->options.characterName = name;
        c.road->options.standInPort = standIn->Port();
        holder.AddComponent<logoutTools>().manager = c.manager;
        auto& popup = holder.AddComponent<BotPopup>();
        c.manager->uiPopup = &popup;
        if (play) {
            c.bot = &holder.AddComponent<Bot>();
            c.bot->popup = &popup;
            c.bot->road = c.road;
            c.bot->manager = c.manager;
            c.bot->options.stepSeconds = 20;
            c.bot->options.attackSeconds = 30;
        }
        holder.SetActive(true);
        return c;
    }

    bool InWorld(const BotClient& c, const std::string& name) {
        return Until([&] {
                   return c.road->step() == ClientRoad::Step::Failed ||
                          (c.road->step() == ClientRoad::Step::InWorld && ServerPlayer(name) != nullptr);
               }) &&
               c.road->step() == ClientRoad::Step::InWorld;
    }

    static Player* LocalPlayer(const BotClient& c) {
        engine::net::NetworkIdentity* identity = c.manager->client.LocalPlayer();
        return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
    }

    void Frame(double dt = 0.0) {
        time.Advance(dt);
        serverScene->RunFrame();
        for (BotClient& c : bots) c.scene->RunFrame();
    }

    // Frames without time passing until the condition holds (the stand-in and the database answer meanwhile).
    template <class Condition>
    bool Until(Condition condition) {
        for (int i = 0; i < 2000000; ++i) {
            Frame();
            if (condition()) return true;
            std::this_thread::yield();
        }
        return condition();
    }

    // Frames of dt until the condition holds, at most frames of them.
    template <class Condition>
    bool Stepping(double dt, int frames, Condition condition) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Frame(dt);
        }
        return condition();
    }

    Player* ServerPlayer(const std::string& name) {
        auto& online = ActorWorld::Of(*serverScene).onlinePlayers;
        auto found = online.find(name);
        return found == online.end() ? nullptr : found->second;
    }

    std::vector<Monster*> ServerMonsters() { return serverScene->FindObjectsOfType<Monster>(); }

    engine::ManualClock time;
    std::unique_ptr<engine::Scene> serverScene;
    NetworkManagerMMO* server = nullptr;
    std::unique_ptr<LoginCertStandIn> standIn;
    std::deque<BotClient> bots;
};

TEST_F(SampleWorldPlay, ANewcomersBotWalksOutOfTownAndKillsAWeakMonsterInAFewHitsWhichDropsGoldAndComesBack) {
    if (!server) return;
    // The world's networked objects are the server's, made when it starts.
    ASSERT_EQ(ServerMonsters().size(), 7u);
    // A second player stands at the field's edge: monsters nobody sees do not update, nor come back.
    BotClient& watcher = Join("sample-watcher", "Haneul", false);
    ASSERT_TRUE(InWorld(watcher, "Haneul")) << watcher.road->failure();
    LocalPlayer(watcher)->GetGameObject().GetComponent<NavMeshAgent2D>()->SetDestination({11, 3});
    ASSERT_TRUE(Stepping(0.05, 400, [&] {
        return engine::Vector2::Distance(ServerPlayer("Haneul")->GetTransform().Position().XY(), {11, 3}) < 0.5f;
    }));

    BotClient& newcomer = Join("sample-newcomer", "Saebyeol", true);
    Bot& bot = *newcomer.bot;
    bot.options.walkTo = {14, 0};
    ASSERT_TRUE(InWorld(newcomer, "Saebyeol")) << newcomer.road->failure();
    Player* player = ServerPlayer("Saebyeol");
    EXPECT_EQ(player->className, "Swordsman");
    EXPECT_EQ(player->level(), 1);
    // It starts in the town.
    EXPECT_TRUE(Stepping(0.05, 10, [&] { return player->inSafeZone; }));

    // Hits counted on the server: every drop of a monster's health.
    std::map<const Monster*, int32_t> health;
    for (Monster* m : ServerMonsters()) health[m] = m->health();
    int hits = 0;
    const Monster* killed = nullptr;
    ASSERT_TRUE(Stepping(0.05, 3000, [&] {
        for (Monster* m : ServerMonsters()) {
            if (m->health() < health[m]) ++hits;
            if (m->health() <= 0 && health[m] > 0) killed = m;
            health[m] = m->health();
        }
        return bot.Finished();
    }));
    ASSERT_EQ(bot.step(), Bot::Step::Done) << bot.Summary("sample-newcomer");
    ASSERT_NE(killed, nullptr);
    EXPECT_EQ(killed->GetGameObject().TemplatePath(), "Prefabs/Monsters/말랑젤리");
    EXPECT_LE(hits, 5);
    EXPECT_GT(player->experience(), 0);

    // Its loot lies on the ground, the gold always; the monster comes back after its delay.
    std::set<std::string> loot;
    for (ItemDrop* drop : serverScene->FindObjectsOfType<ItemDrop>())
        if (drop->ItemName) loot.insert(*drop->ItemName);
    EXPECT_TRUE(loot.count("Gold")) << loot.size();
    EXPECT_TRUE(Stepping(0.25, 200, [&] { return killed->health() > 0; }));
}

}  // namespace
