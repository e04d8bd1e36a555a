/*
 * Takes the background writer through a stop and restart of a database server of its own and
 * checks that nothing queued is lost. Five players are saved over twenty rounds, ten before the
 * stop and ten after it, with log entries in both halves. After the restart the queue is drained
 * and the stored rows are compared with the players in memory. The database and the network clock
 * are bound globally, so both are unbound at the end.
 */
#include <gtest/gtest.h>

#include "engine/testing/SourceTree.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableItem.h"
#include "game/login/CharacterRecord.h"
#include "game/login/DbError.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/OwnDatabaseServer.h"
#include "game/testing/content/TestPlayer.h"

namespace {

TEST(OutageTest, TheDatabaseStoppedAndStartedMidQueueLosesNothing) {
    OwnDatabaseServer server;
    if (!server.Run("start")) {
        engine::testing::TestDatabase::ReportUnavailable("scripts/db could not start a second instance");
        return;
    }
    DatabaseSettings s;
    const auto env = engine::testing::TestDatabase::FromEnvironment();
    s.user = env.user;
    s.password = env.password;
    s.port = server.port();
    s.database = OwnDatabaseServer::database;
    // Caps the writer's doubling delay: it waits 0.1 s once, then 0.2 s each time, so it retries
    // soon after the restart.
    s.retryBackoffCapSeconds = 0.2;
    engine::ManualClock clock;
    auto db = std::make_shared<DatabaseInstance>(s, clock);
    Database::Use(db);
    Database::Initialize();
    LoginContent content;
    content.Prepare();
    NetworkClock::Bind([] { return 0.0; });
    engine::testing::SteppedScene world;
    const ScriptableItem& ore = *ScriptableItem::dict()->at(Extensions::GetStableHashCode("Ore"));
    std::vector<Player*> players;
    for (int k = 0; k < 5; ++k) {
        TestPlayer& p = TestPlayer::Create(world.scene, "hero" + std::to_string(k));
        p.UserNo = 100 + k;
        p.SetClassName("TestPlayer");
        for (int i = 0; i < p.inventorySize; ++i) p.inventory.Add(ItemSlot{});
        Database::CharacterInsert(p);
        players.push_back(&p);
    }
    Database::StartWriter();
    QueuedQueries& queue = *Database::queryQueue();
    auto saveAll = [&](int round) {
        for (Player* p : players) {
            // Gold differs by round and player: round 3 with UserNo 102 gives 132, so a lost last
            // save shows in the comparison.
            p->SetGold(round * 10 + p->UserNo);
            p->inventory.Set(static_cast<size_t>(round % 30),
                             ItemSlot(Item(ore), std::nullopt, 0, 0, 0.0f, round + 1, 0, false, false));
        }
        Database::CharacterSaveMany(players, true);
    };
    int logged = 0;
    auto log = [&](int entries) {
        for (int i = 0; i < entries; ++i) Database::LogInsert("기록", std::to_string(logged++));
        Database::SaveItemLogs();
    };

    // The writer stops behind a locked row, so the server goes down with the queue full.
    auto locker = DbConnection::Open(s);
    locker->Begin();
    locker->Run("SELECT `gold` FROM `characters` WHERE `CharNo` = @c FOR UPDATE", {{"c", players[0]->CharNo}});
    for (int round = 0; round < 10; ++round) saveAll(round);
    log(6000);
    ASSERT_TRUE(server.Run("stop"));
    locker.reset();
    for (int round = 10; round < 20; ++round) saveAll(round);
    log(2500);

    ASSERT_TRUE(Eventually([&] { return db->pool().down(); }));
    // Taken once the pool is down: an equal count after the failed query shows that it opened no
    // connection.
    const uint64_t connects = db->pool().connectsOpened();
    EXPECT_THROW(Database::ExecuteScalarMySql("SELECT 1"), DbUnavailableError);
    EXPECT_EQ(db->pool().connectsOpened(), connects);

    ASSERT_TRUE(server.Run("start"));
    // Drain also joins the writer, so no write is under way when the rows are read.
    ASSERT_TRUE(queue.Drain(120));
    EXPECT_EQ(queue.failures(), 0u);
    for (Player* p : players) {
        auto stored = CharacterRecord::Read(p->GetGameObject().Name());
        ASSERT_TRUE(stored);
        CharacterRecord last = CharacterRecord::Of(*p, 0.0);
        last.access = -1;  // no account row in this database
        EXPECT_EQ(*stored, last) << p->GetGameObject().Name();
    }
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT COUNT(*) FROM `log_Item`")->AsInt64("n"), logged);
    // The row count alone would miss one entry lost and another written twice; each text is a
    // different number, so the distinct count finds that.
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT COUNT(DISTINCT `Logs`) FROM `log_Item`")->AsInt64("n"), logged);
    NetworkClock::Unbind();
    Database::Use(nullptr);
}

}  // namespace
