#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/testing/TempFolder.h"
#include "game/login/DbError.h"
#include "game/login/LoginTestDatabase.h"

namespace {

// A port nobody listens on right now.
unsigned FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// A private server of this test only, never the one other test binaries share.
class OwnServer {
public:
    OwnServer() : port_(FreePort()) {}
    ~OwnServer() { Run("stop"); }
    bool Run(const char* verb) const {
        const std::string command = "HANEUL_DB_DIR='" + folder_.Path().string() + "' HANEUL_DB_PORT=" +
                                    std::to_string(port_) + " HANEUL_DB_NAME=outageDb scripts/db " + verb +
                                    " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    unsigned port() const { return port_; }

private:
    engine::testing::TempFolder folder_;
    unsigned port_;
};

TEST(OutageTest, TheDatabaseStoppedAndStartedMidQueueLosesNothing) {
    OwnServer server;
    if (!server.Run("start")) {
        engine::testing::TestDatabase::ReportUnavailable("scripts/db could not start a second instance");
        return;
    }
    DatabaseSettings s;
    const auto env = engine::testing::TestDatabase::FromEnvironment();
    s.user = env.user;
    s.password = env.password;
    s.port = server.port();
    s.database = "outageDb";
    s.retryBackoffCapSeconds = 0.2;
    engine::ManualClock clock;
    auto db = std::make_shared<DatabaseInstance>(s, clock);
    Database::Use(db);
    Database::Initialize();
    Database::_ExecuteNonQueryMySql("CREATE TABLE `state` (`k` INT PRIMARY KEY, `v` INT NOT NULL)");
    Database::_ExecuteNonQueryMySql("INSERT INTO `state` VALUES (0, -1)");
    Database::StartWriter();
    QueuedQueries& queue = *Database::queryQueue();

    // A save is a delete and an insert in one unit.
    auto save = [&](int k, int v) {
        QueryUnit unit;
        unit.statements.push_back({"DELETE FROM `state` WHERE `k` = @k", {{"k", k}}});
        unit.statements.push_back({"INSERT INTO `state` (`k`, `v`) VALUES (@k, @v)", {{"k", k}, {"v", v}}});
        unit.userNo = 100 + k;
        queue.Queue(std::move(unit));
    };
    int logged = 0;
    auto log = [&](int entries) {
        for (int i = 0; i < entries; ++i) Database::LogInsert("기록", std::to_string(logged++));
        Database::SaveItemLogs();
    };

    // The writer stops behind a locked row, so the server goes down with the queue full.
    auto locker = DbConnection::Open(s);
    locker->Begin();
    locker->Run("SELECT `v` FROM `state` WHERE `k` = 0 FOR UPDATE");
    for (int v = 0; v < 50; ++v) save(v % 5, v);
    log(6000);
    ASSERT_TRUE(server.Run("stop"));
    locker.reset();
    for (int v = 50; v < 100; ++v) save(v % 5, v);
    log(2500);

    ASSERT_TRUE(Eventually([&] { return db->pool().down(); }));
    const uint64_t connects = db->pool().connectsOpened();
    EXPECT_THROW(Database::ExecuteScalarMySql("SELECT 1"), DbUnavailableError);
    EXPECT_EQ(db->pool().connectsOpened(), connects);

    ASSERT_TRUE(server.Run("start"));
    ASSERT_TRUE(queue.Drain(120));
    EXPECT_EQ(queue.failures(), 0u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Database::ExecuteScalarMySql("SELECT `v` FROM `state` WHERE `k` = @k", {{"k", k}})->AsInt32("v"), 95 + k);
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT COUNT(*) FROM `log_Item`")->AsInt64("n"), logged);
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT COUNT(DISTINCT `Logs`) FROM `log_Item`")->AsInt64("n"), logged);
    Database::Use(nullptr);
}

}  // namespace
