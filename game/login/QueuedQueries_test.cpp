/*
 * Runs the write queue against a live test database and checks commit order, skipped failures,
 * waits by account, retry after a lost connection and a drain with no server. WriterTest clears
 * two small tables in SetUp and supplies unit builders, plus a second session whose row lock can
 * halt the writer at a known statement. A test starts the writer, queues units, and where needed
 * locks before queueing and releases later. Results are then read after Drain, or after a read
 * that itself waited. The two derived fixtures each change one setting through Adjust.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/LogCapture.h"
#include "game/login/DbError.h"
#include "game/login/LoginTestDatabase.h"

namespace {

class WriterTest : public LoginTestDatabase {
protected:
    // Without an instance there is no database to prepare, so the tables are left alone.
    void SetUp() override {
        LoginTestDatabase::SetUp();
        if (!instance) return;
        // The UNIQUE `n` turns a unit that is applied twice into an error, and the eight
        // characters of `note` give a cheap way to make an insert fail.
        Database::_ExecuteNonQueryMySql(
            "CREATE TABLE IF NOT EXISTS `journal` (`id` INT AUTO_INCREMENT PRIMARY KEY, `n` INT NOT NULL UNIQUE, "
            "`note` VARCHAR(8) NOT NULL)");
        Database::_ExecuteNonQueryMySql("CREATE TABLE IF NOT EXISTS `state` (`k` INT PRIMARY KEY, `v` INT NOT NULL)");
        // The tables outlive a test, so old rows are removed here. DELETE does not restart
        // AUTO_INCREMENT; tests may compare ids with each other but not with fixed numbers.
        Database::_ExecuteNonQueryMySql("DELETE FROM `journal`");
        Database::_ExecuteNonQueryMySql("DELETE FROM `state`");
        // Rows 1 and 2 must exist: Lock needs a row to hold, and State dereferences its result
        // without a check.
        Database::_ExecuteNonQueryMySql("INSERT INTO `state` (`k`, `v`) VALUES (1, 0), (2, 0)");
    }

    static QueryUnit Append(int n, std::string note = "ok") {
        QueryUnit unit;
        unit.statements.push_back(
            {"INSERT INTO `journal` (`n`, `note`) VALUES (@n, @note)", {{"n", n}, {"note", std::move(note)}}});
        return unit;
    }

    // A state row written as a delete then an insert: one transactional unit.
    static QueryUnit SetState(int k, int v, int64_t userNo = 0) {
        QueryUnit unit;
        unit.statements.push_back({"DELETE FROM `state` WHERE `k` = @k", {{"k", k}}});
        unit.statements.push_back({"INSERT INTO `state` (`k`, `v`) VALUES (@k, @v)", {{"k", k}, {"v", v}}});
        // With the default 0 the unit belongs to no account, so no account's read waits for it.
        unit.userNo = userNo;
        return unit;
    }

    // Does not wait for queued writes; drain first, or know by other means that the write is done.
    int State(int k) {
        return Database::ExecuteScalarMySql("SELECT `v` FROM `state` WHERE `k` = @k", {{"k", k}})->AsInt32("v");
    }

    // A second session that holds the row of `k` locked until Release.
    void Lock(int k) {
        // The row lock lasts as long as the transaction, hence Begin before the SELECT. Under
        // autocommit it would be gone as soon as the statement ended.
        locker = DbConnection::Open(settings);
        locker->Begin();
        locker->Run("SELECT `v` FROM `state` WHERE `k` = @k FOR UPDATE", {{"k", k}});
    }
    void Release() {
        locker->Commit();
        locker.reset();
    }

    // Null except between Lock and Release.
    std::unique_ptr<DbConnection> locker;
};

// Four bad units are mixed into 10000 good ones, and each may cost nothing but itself.
TEST_F(WriterTest, RunsEveryUnitInOrderAndSkipsTheOnesThatFail) {
    engine::LogCapture log;
    Database::StartWriter();
    QueuedQueries& queue = *Database::queryQueue();
    constexpr int kUnits = 10000;
    for (int n = 0; n < kUnits; ++n) {
        // 7 is not a multiple of 10, so the loop has already queued Append(7) and this one breaks
        // the unique key.
        if (n == 2500) queue.Queue(Append(7));                                  // duplicate key
        // Twelve characters for a VARCHAR(8). No other unit uses -1, so the length is the one
        // thing wrong with it.
        if (n == 5000) queue.Queue(Append(-1, "far too long"));                 // over-long under strict mode
        if (n == 7500) queue.QueueNonQuery("DELETE FROM `no_such_table`", {});  // unknown table
        if (n == 9000) {
            QueryUnit throwing;
            // This unit fails in its builder, before there is a statement to send; it must be
            // counted and logged like the others.
            throwing.build = []() -> std::vector<QueryData> { throw std::runtime_error("snapshot broken"); };
            queue.Queue(std::move(throwing));
        }
        // n = 0, 10, ... 9990 rewrite state row 1, which makes 1000 state units and 9000 appends.
        if (n % 10 == 0)
            queue.Queue(SetState(1, n));
        else
            queue.Queue(Append(n));
    }
    ASSERT_TRUE(queue.Drain(60));
    EXPECT_EQ(queue.failures(), 4u);
    // 10000 - 1000 = 9000 rows: none of the four bad units left one behind.
    EXPECT_EQ(Count("journal"), kUnits - kUnits / 10);
    // The last multiple of 10 below 10000 is 9990, so the newest state write won.
    EXPECT_EQ(State(1), kUnits - 10);
    // Queue order is commit order: ids grow with n.
    auto rows = Database::ExecuteReaderMySql("SELECT `n` FROM `journal` ORDER BY `id`");
    // Refused inserts may leave gaps in the ids, which is why the order is compared and not the
    // values.
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_LT(rows[i - 1][0].AsInt32("n"), rows[i][0].AsInt32("n"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "(error 1062, SQLSTATE 23000)"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "(error 1406, SQLSTATE 22001)"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "Failed to execute query DELETE FROM `no_such_table`"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "snapshot broken"));
    // Parameter values stay out of the error lines; the SQL text shows just the placeholder @note.
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "far too long"));
}

TEST_F(WriterTest, AnAccountsReadWaitsForItsQueuedWritesAndNoOtherRead) {
    Database::StartWriter();
    QueuedQueries& queue = *Database::queryQueue();
    constexpr int64_t kA = 41, kB = 42;
    // Holding row 1 stalls the first unit at its DELETE, and the character insert queued behind it
    // has to wait too.
    Lock(1);
    queue.Queue(SetState(1, 5, kA));
    QueryData hero = CharacterRow("하늘", kA);
    queue.QueueNonQuery(hero.SQL, hero.parameters, kA);

    // Neither another account nor data of no account waits behind A's writes.
    EXPECT_TRUE(Database::CharactersForAccount(kB).empty());
    EXPECT_EQ(State(2), 0);

    std::optional<std::vector<std::string>> seen;
    // This read has to run off the test thread: made here directly, it would wait for a lock that
    // this same thread releases further down.
    Database::Current().readers()->Read<std::vector<std::string>>(
        kA, [] { return Database::CharactersForAccount(kA); },
        [&](std::optional<std::vector<std::string>> names, std::exception_ptr error) {
            ASSERT_FALSE(error);
            seen = std::move(names);
        });
    Release();
    // The completion that sets `seen` is delivered by RunCompletions, so the poll has to keep
    // calling it.
    ASSERT_TRUE(Eventually([&] {
        Database::Current().readers()->RunCompletions();
        return seen.has_value();
    }));
    EXPECT_EQ(*seen, std::vector<std::string>{"하늘"});
    // No Drain is needed: this unit was queued ahead of the character insert, which the read has
    // already seen.
    EXPECT_EQ(State(1), 5);
}

class ShortWaitTest : public WriterTest {
protected:
    // Short enough that the read gives up quickly while the lock is still held.
    void Adjust(DatabaseSettings& s) override { s.accountWaitSeconds = 0.2; }
};

TEST_F(ShortWaitTest, AReadPastTheBoundFails) {
    Database::StartWriter();
    Lock(1);
    Database::queryQueue()->Queue(SetState(1, 9, 41));
    EXPECT_THROW(Database::CharactersForAccount(41), DbPendingWritesError);
    Release();
    // A read that timed out does not cancel the write: once the lock is gone the unit still runs.
    EXPECT_TRUE(Database::queryQueue()->Drain(10));
    EXPECT_EQ(State(1), 9);
}

TEST_F(WriterTest, AKilledWriterConnectionIsRetriedWithoutADuplicate) {
    engine::LogCapture log;
    Database::StartWriter();
    Lock(1);
    // The insert goes first, so at the moment of the kill it has run but is not committed. Were it
    // kept, the retry would hit the unique key on `n`.
    QueryUnit unit = Append(1);
    unit.statements.push_back({"UPDATE `state` SET `v` = `v` + 1 WHERE `k` = @k", {{"k", 1}}});
    Database::queryQueue()->Queue(std::move(unit));
    // The writer now waits on the lock inside its transaction: kill its session.
    auto killer = DbConnection::Open(settings);
    std::optional<DbValue> victim;
    // Waits until the server shows the blocked UPDATE. The pattern is anchored at its start, so
    // the killer's own SELECT does not match.
    ASSERT_TRUE(Eventually([&] {
        auto row =
            killer->Run("SELECT `ID` FROM `information_schema`.`PROCESSLIST` WHERE `INFO` LIKE 'UPDATE `state`%'")
                .Next();
        if (row) victim = (*row)[size_t{0}];
        return victim.has_value();
    }));
    killer->ExecuteNonQuery("KILL CONNECTION @id", {{"id", victim->AsInt64("ID")}});
    // Must come after the kill; released earlier, the update could finish and commit, and nothing
    // would be retried.
    Release();
    ASSERT_TRUE(Database::queryQueue()->Drain(30));
    EXPECT_EQ(Count("journal"), 1);
    // 0 + 1 once: the rolled-back attempt left no trace.
    EXPECT_EQ(State(1), 1);
    // A lost connection is a transient reason, so the unit is retried and not counted as failed.
    EXPECT_EQ(Database::queryQueue()->failures(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);  // the outage, once
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Info, "reachable again"));
}

class StoppedServerTest : public WriterTest {
protected:
    // Keeps the growing pause between retries at 0.2 seconds or less, so the test stays short.
    void Adjust(DatabaseSettings& s) override { s.retryBackoffCapSeconds = 0.2; }
};

TEST_F(StoppedServerTest, DrainReturnsAfterItsBoundAndLogsWhatIsLeft) {
    // Opened before the second instance exists, so that the lines of its first connect attempts
    // are checked too.
    engine::LogCapture everything;
    // A second instance whose server is away: nothing listens on its port.
    DatabaseSettings away = settings;
    away.port = 1;
    away.password = "pw-never-shown";
    auto down = std::make_shared<DatabaseInstance>(away, clock);
    Database::Use(down);
    down->StartWriter();
    for (int n = 0; n < 3; ++n) down->queryQueue()->Queue(Append(n));
    // The checks below rely on the pool already knowing that the server is away.
    ASSERT_TRUE(Eventually([&] { return down->pool().down(); }));

    // The main thread fails at once, without a connect of its own.
    const uint64_t connectsBefore = down->pool().connectsOpened();
    EXPECT_THROW(Database::ExecuteScalarMySql("SELECT 1"), DbUnavailableError);
    EXPECT_THROW(Database::CharactersForAccount(41), DbUnavailableError);
    EXPECT_EQ(down->pool().connectsOpened(), connectsBefore);

    engine::LogCapture log;
    // The first unit is still being retried and holds back the two behind it, so 3 are left when
    // the second is over.
    EXPECT_FALSE(down->Shutdown(1.0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Database writer: 3 unit(s) not written at shutdown; the first: INSERT INTO `journal` "
                             "(`n`, `note`) VALUES (@n, @note)"));
    // Neither the password nor where the server is appears in any line.
    ASSERT_GT(everything.Size(), 0u);
    for (const auto& e : everything.Entries())
        for (const std::string& secret : {away.password, away.user, away.host})
            EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
    // Static Database calls went to the instance without a server until here; the fixture's own
    // takes over again.
    Database::Use(instance);
}

}  // namespace
