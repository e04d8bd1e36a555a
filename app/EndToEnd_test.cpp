#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/testing/BotSummary.h"
#include "app/testing/ChildProcess.h"
#include "app/testing/LocalGame.h"
#include "engine/core/Vector2.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TestDatabase.h"
#include "game/login/DatabaseSettings.h"
#include "game/login/DbConnection.h"

namespace {

// Bounds, in seconds, of the parts of one run; the bots' own bounds are shorter.
constexpr double kStartSeconds = 30;
constexpr double kBotSeconds = 45;
constexpr double kStopSeconds = 30;
// How far a stored position may lie from where its bot's client stood.
constexpr float kNear = 0.6f;
// How far a bot's fight may take it from its walk point: into its skill's range.
constexpr float kReach = 6.0f;

// Who a bot plays and where it walks: a point in the field beside a weak
// monster of its own, the two points within sight of each other.
struct Role {
    std::string user, name, className;
    int classIndex;
    engine::Vector2 start, walkTo;
};
const Role kAra{"e2e-ara", "Ara", "Swordsman", 0, {-2, -2}, {14, -2}};
const Role kBom{"e2e-bom", "Bom", "Archer", 1, {2, -2}, {25, 2}};

engine::Vector2 Point(const nlohmann::json& xy) { return {xy.at(0).get<float>(), xy.at(1).get<float>()}; }

struct Saved {
    std::string className;
    engine::Vector2 at;
    int64_t experience = 0;
    int32_t level = 0;
    int64_t UserNo = 0;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::testing::TestDatabase::Get();
        if (!db) return;
        env = {{"HANEUL_DB_HOST", db->host},
               {"HANEUL_DB_PORT", std::to_string(db->port)},
               {"HANEUL_DB_USER", db->user},
               {"HANEUL_DB_PASSWORD", db->password},
               {"HANEUL_DB_NAME", db->database},
               {"HANEUL_DB_CONNECT_TIMEOUT", "2"},
               {"HANEUL_ASSETS", engine::testing::SourceTree::Path("assets").string()}};
    }

    std::unique_ptr<LocalGame> Game() {
        return std::make_unique<LocalGame>(LocalGame::Binaries{HANEUL_BINARY, HANEUL_STANDIN_BINARY, HANEUL_BOT_BINARY},
                                           env);
    }

    static std::unique_ptr<ChildProcess> Play(const LocalGame& game, const Role& p, engine::Vector2 walkTo,
                                              bool stay = false) {
        return game.Bot({{"HANEUL_BOT_USER", p.user},
                         {"HANEUL_BOT_CHARACTER_NAME", p.name},
                         {"HANEUL_BOT_CLASS_INDEX", std::to_string(p.classIndex)},
                         {"HANEUL_BOT_WALK_X", std::to_string(walkTo.x)},
                         {"HANEUL_BOT_WALK_Y", std::to_string(walkTo.y)},
                         {"HANEUL_BOT_STEP_SECONDS", "15"},
                         {"HANEUL_BOT_ATTACK_SECONDS", "20"},
                         {"HANEUL_BOT_STAY", stay ? "true" : "false"}});
    }

    // The bot's summary once it ended with exit code 0.
    static nlohmann::json Finished(ChildProcess& bot) {
        std::optional<int> code = bot.Wait(kBotSeconds);
        EXPECT_EQ(code, std::optional<int>(0)) << bot.Output();
        return BotSummary(bot.Output());
    }

    // The test's own session on the fresh database, opened on first use.
    DbConnection& Connection() {
        if (connection) return *connection;
        DatabaseSettings s;
        s.host = db->host;
        s.port = db->port;
        s.user = db->user;
        s.password = db->password;
        s.database = db->database;
        s.connectTimeoutSeconds = 2;
        connection = DbConnection::Open(s);
        return *connection;
    }

    // The stored characters by name.
    std::map<std::string, Saved> Characters() {
        std::map<std::string, Saved> saved;
        DbCursor rows =
            Connection().Run("SELECT `name`, `className`, `x`, `y`, `experience`, `level`, `UserNo` FROM `characters`");
        while (std::optional<DbRow> row = rows.Next())
            saved[row->String("name")] = {row->String("className"),
                                          {row->Float("x"), row->Float("y")},
                                          row->Int64("experience"),
                                          row->Int32("level"),
                                          row->Int64("UserNo")};
        return saved;
    }

    int64_t Count(const std::string& sql) {
        DbCursor rows = Connection().Run(sql);
        std::optional<DbRow> row = rows.Next();
        return row ? row->Int64("n") : -1;
    }

    const engine::testing::DbParams* db = nullptr;
    std::map<std::string, std::string> env;
    std::unique_ptr<DbConnection> connection;
};

TEST_F(EndToEnd, TwoBotsPlayTheirScriptTheCleanStopKeepsWhatTheyDidAndARunAgainEntersWhereItLeft) {
    nlohmann::json a, b;
    {
        std::unique_ptr<LocalGame> game = Game();
        ASSERT_TRUE(game->Start(kStartSeconds)) << game->failure();
        std::unique_ptr<ChildProcess> ara = Play(*game, kAra, kAra.walkTo);
        std::unique_ptr<ChildProcess> bom = Play(*game, kBom, kBom.walkTo);
        a = Finished(*ara);
        b = Finished(*bom);
        ASSERT_TRUE(a.is_object() && b.is_object()) << ara->Output() << bom->Output();
        EXPECT_EQ(a["ok"], true) << a.dump();
        EXPECT_EQ(b["ok"], true) << b.dump();
        EXPECT_EQ(a["created"], true);
        // Each saw the other's player on its own client.
        EXPECT_EQ(a["observedPlayers"], nlohmann::json::array({kBom.name})) << a.dump();
        EXPECT_EQ(b["observedPlayers"], nlohmann::json::array({kAra.name})) << b.dump();
        EXPECT_EQ(game->Stop(kStopSeconds), std::optional<int>(0)) << game->Server().Output();
    }

    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM `accounts`"), 2);
    const std::map<std::string, Saved> saved = Characters();
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& [p, summary] : {std::pair{kAra, a}, std::pair{kBom, b}}) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(saved.count(p.name), 1u);
        const Saved& s = saved.at(p.name);
        EXPECT_EQ(s.className, p.className);
        // Where its bot stood when it left, out in the field, far from its class's start.
        ASSERT_TRUE(summary["leftAt"].is_array()) << summary.dump();
        EXPECT_LE(engine::Vector2::Distance(s.at, Point(summary["leftAt"])), kNear) << s.at.x << ", " << s.at.y;
        EXPECT_LE(engine::Vector2::Distance(s.at, p.walkTo), kReach) << s.at.x << ", " << s.at.y;
        EXPECT_GT(engine::Vector2::Distance(s.at, p.start), 10.0f);
        // The reward of the monster it killed.
        EXPECT_TRUE(s.experience > 0 || s.level > 1) << s.experience;
    }
    EXPECT_NE(saved.at(kAra.name).UserNo, saved.at(kBom.name).UserNo);
    // Nobody is stamped online after the clean stop.
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM `UserOnline` WHERE `IptTime` > '1970-01-01 00:00:00'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM `UserOnline`"), 2);

    // A second life of the server: the bot takes its stored character where it left it.
    std::unique_ptr<LocalGame> game = Game();
    ASSERT_TRUE(game->Start(kStartSeconds)) << game->failure();
    std::unique_ptr<ChildProcess> ara = Play(*game, kAra, kAra.walkTo);
    const nlohmann::json again = Finished(*ara);
    EXPECT_EQ(again["ok"], true) << again.dump();
    EXPECT_EQ(again["created"], false);
    EXPECT_EQ(again["character"], kAra.name);
    ASSERT_TRUE(again["enteredAt"].is_array()) << again.dump();
    EXPECT_LE(engine::Vector2::Distance(Point(again["enteredAt"]), saved.at(kAra.name).at), kNear) << again.dump();
    EXPECT_EQ(game->Stop(kStopSeconds), std::optional<int>(0)) << game->Server().Output();
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM `characters`"), 2);
}

TEST_F(EndToEnd, ABotKilledWhilePlayingIsSavedByItsDisconnectWhileTheOtherFinishesOnARunningServer) {
    std::unique_ptr<LocalGame> game = Game();
    ASSERT_TRUE(game->Start(kStartSeconds)) << game->failure();
    // Bom walks and stays, off where it fights in the other case; Ara plays the whole script meanwhile.
    const engine::Vector2 stayAt{20, 8};
    std::unique_ptr<ChildProcess> bom = Play(*game, kBom, stayAt, true);
    std::unique_ptr<ChildProcess> ara = Play(*game, kAra, kAra.walkTo);
    ASSERT_TRUE(bom->WaitForOutput("bot: walk done", kBotSeconds)) << bom->Output();
    bom->Signal(SIGKILL);
    EXPECT_EQ(bom->Wait(kBotSeconds), std::optional<int>(128 + SIGKILL));

    // The server notices the dropped connection and saves where Bom stood.
    bool savedThere = false;
    for (int i = 0; i < 200 && !savedThere; ++i) {
        const std::map<std::string, Saved> saved = Characters();
        auto it = saved.find(kBom.name);
        savedThere = it != saved.end() && engine::Vector2::Distance(it->second.at, stayAt) <= kNear;
        // Between two reads the server's output is taken for a tenth of a second.
        if (!savedThere) game->Server().WaitForOutput("\x01", 0.1);
    }
    EXPECT_TRUE(savedThere) << game->Server().Output();

    const nlohmann::json a = Finished(*ara);
    EXPECT_EQ(a["ok"], true) << a.dump();
    // It stayed up through the kill: it still serves and stops cleanly.
    EXPECT_FALSE(game->Server().Wait(0).has_value()) << game->Server().Output();
    EXPECT_EQ(game->Stop(kStopSeconds), std::optional<int>(0)) << game->Server().Output();
}

}  // namespace
