/*
 * Tests the named-parameter parser on its own, then the Database calls against a live server, and
 * last the environment helpers. The server tests share one table, round_trip, which the fixture
 * creates if needed and empties before each test, so they can use fixed ids and exact row counts.
 * They write through Database, read back through its scalar, row, reader and data set calls, and
 * capture the log where the text of a failure matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/LogCapture.h"
#include "game/login/DbError.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/NamedStatement.h"

namespace {

TEST(NamedStatementTest, NamesOutsideQuotesAndCommentsOnly) {
    struct Case {
        const char* sql;
        const char* positional;
        std::vector<std::string> names;
    };
    // A repeated name is listed once per use, because each question mark takes its own value by
    // position: @a, @b_2, @a gives three names. Quoted text and comments pass through unchanged.
    // In the third case the doubled quote and the backslash-escaped quote both leave the string
    // open, so @x and @y are still text. A line comment ends at its newline, so @v after it
    // counts. A double @@ and a lone @ are no parameters.
    const Case cases[] = {
        {"SELECT @a, @b_2, @a", "SELECT ?, ?, ?", {"a", "b_2", "a"}},
        {"SELECT '@x', \"@y\", `@z`, @w", "SELECT '@x', \"@y\", `@z`, ?", {"w"}},
        {"SELECT 'it''s @x', 'a\\'@y', @v", "SELECT 'it''s @x', 'a\\'@y', ?", {"v"}},
        {"SELECT 1 -- @x\n, @v # @y\n/* @z */", "SELECT 1 -- @x\n, ? # @y\n/* @z */", {"v"}},
        {"SELECT @@session.sql_mode, @", "SELECT @@session.sql_mode, @", {}},
    };
    for (const auto& c : cases) {
        NamedStatement s = NamedStatement::Parse(c.sql);
        EXPECT_EQ(s.positionalSql(), c.positional) << c.sql;
        EXPECT_EQ(s.names(), c.names) << c.sql;
    }
}

class DatabaseTest : public LoginTestDatabase {
protected:
    void SetUp() override {
        LoginTestDatabase::SetUp();
        // Returning early from the base SetUp doesn't stop this one, so this check is what keeps
        // the statements below from being sent when there is no instance.
        if (!instance) return;
        Database::_ExecuteNonQueryMySql(
            "CREATE TABLE IF NOT EXISTS `round_trip` (`id` INT PRIMARY KEY, `i64` BIGINT NULL, `i32` INT NULL, "
            "`b` BOOLEAN NULL, `f` FLOAT NULL, `d` DOUBLE NULL, `t` TEXT NULL, `dt` DATETIME NULL, "
            "`short` VARCHAR(4) NULL) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
        // The table outlives a test, so rows from an earlier one must go first. For the same
        // reason, a changed column list above has no effect where the table already exists.
        Database::_ExecuteNonQueryMySql("DELETE FROM `round_trip`");
    }
};

TEST_F(DatabaseTest, EveryValueTypeRoundTripsUnchanged) {
    struct Case {
        const char* column;
        DbValue value;
    };
    // The values sit at the edges of each type, plus texts that would break if they were pasted
    // into the SQL instead of bound. The empty text and the null are separate cases because they
    // must not turn into each other.
    const Case cases[] = {
        {"i64", std::numeric_limits<int64_t>::min()},
        {"i64", std::numeric_limits<int64_t>::max()},
        {"i32", std::numeric_limits<int32_t>::min()},
        {"i32", std::numeric_limits<int32_t>::max()},
        {"b", true},
        {"b", false},
        {"f", std::numeric_limits<float>::max()},
        {"f", -std::numeric_limits<float>::denorm_min()},
        {"d", std::numeric_limits<double>::lowest()},
        {"d", 0.1},
        {"t", ""},
        {"t", "하늘의 검 ⚔ 😀"},
        {"t", "it's \"quoted\" \\ back\\slash"},
        {"t", "'; DROP TABLE characters; --"},
        {"t", "@name stays text"},
        {"dt", DbDateTime{0}},
        {"dt", DbDateTime{253402300799}},  // 9999-12-31 23:59:59
        {"dt", DbDateTime{951782400}},     // 2000-02-29
        {"i64", DbValue::Null()},
    };
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        const std::string column = c.column;
        // The column name is joined into the SQL because a parameter can only stand for a value.
        // The two keys also show that a parameter name is accepted with or without its @.
        Database::_ExecuteNonQueryMySql("INSERT INTO `round_trip` (`id`, `" + column + "`) VALUES (@id, @v)",
                                        {{"id", id}, {"@v", c.value}});
        auto back =
            Database::ExecuteScalarMySql("SELECT `" + column + "` FROM `round_trip` WHERE `id` = @id", {{"id", id}});
        // A stored null still counts as a value here; an empty optional would mean that no row was
        // found.
        ASSERT_TRUE(back.has_value()) << column;
        // The cursor returns every integer column as int64, so a bool or int32 comes back as
        // another type than it went in. Those two are compared through their converting accessors,
        // the rest directly.
        if (const auto* b = std::get_if<bool>(&c.value.storage()))
            EXPECT_EQ(back->AsBool(column), *b);
        else if (const auto* i = std::get_if<int32_t>(&c.value.storage()))
            EXPECT_EQ(back->AsInt32(column), *i);
        else
            EXPECT_EQ(*back, c.value) << column << " case " << id;
    }
    EXPECT_EQ(Count("round_trip"), static_cast<int64_t>(std::size(cases)));
}

TEST_F(DatabaseTest, ResultsConvertOnlyWithoutLoss) {
    // 1 << 40 is 1099511627776, which fits int64 but not int32. Column f is left out, so it is
    // null for the check further down.
    Database::_ExecuteNonQueryMySql("INSERT INTO `round_trip` (`id`, `i64`, `t`) VALUES (1, @big, 'x')",
                                    {{"big", int64_t{1} << 40}});
    auto row = Database::ExecuteDataRowMySql("SELECT `i64`, `t`, `f` FROM `round_trip` WHERE `id` = 1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Int64("i64"), int64_t{1} << 40);
    EXPECT_THROW(row->Int32("i64"), DbUsageError);
    try {
        row->Int64("t");
        FAIL() << "a text read as a number";
    } catch (const DbUsageError& e) {
        EXPECT_NE(std::string(e.what()).find("'t'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(row->Float("f"), DbUsageError);  // null
    EXPECT_THROW((*row)["missing"], DbUsageError);
}

TEST_F(DatabaseTest, NoneAndEmptyResults) {
    EXPECT_FALSE(Database::ExecuteScalarMySql("SELECT `id` FROM `round_trip` WHERE `id` = -1"));
    EXPECT_FALSE(Database::ExecuteDataRowMySql("SELECT `id` FROM `round_trip` WHERE `id` = -1"));
    EXPECT_TRUE(Database::ExecuteReaderMySql("SELECT `id` FROM `round_trip`").empty());
    // A query without rows still yields one set with its column names, unlike the scalar and row
    // calls above, which return nothing.
    auto sets = Database::ExecuteDataSetMySql("SELECT `id`, `t` FROM `round_trip`");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].columns, (std::vector<std::string>{"id", "t"}));
    EXPECT_TRUE(sets[0].rows.empty());
}

TEST_F(DatabaseTest, ReaderStreamsRowsInOrder) {
    for (int i = 1; i <= 3; ++i)
        Database::_ExecuteNonQueryMySql("INSERT INTO `round_trip` (`id`, `t`) VALUES (@id, @t)",
                                        {{"id", i}, {"t", "행 " + std::to_string(i)}});
    std::vector<std::string> seen;
    {
        // Descending order is the reverse of the insertion order, so the expected list can't come
        // out right by accident. The inner block ends the reader before the check.
        DbReader reader = Database::GetReader("SELECT `t` FROM `round_trip` ORDER BY `id` DESC");
        while (auto row = reader.Read()) seen.push_back(row->String("t"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"행 3", "행 2", "행 1"}));
}

TEST_F(DatabaseTest, MissingParameterIsRefusedBeforeSending) {
    engine::LogCapture log;
    // @t has no value, so binding throws before the statement is prepared. The count of 0 shows
    // that nothing was inserted, and the log shows that such a refusal is still recorded.
    EXPECT_THROW(Database::_ExecuteNonQueryMySql("INSERT INTO `round_trip` (`id`, `t`) VALUES (@id, @t)", {{"id", 1}}),
                 DbUsageError);
    EXPECT_EQ(Count("round_trip"), 0);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "Failed to execute query INSERT INTO `round_trip`"));
}

TEST_F(DatabaseTest, FailureLogsTheSqlButNoValue) {
    engine::LogCapture log;
    const std::string sql = "INSERT INTO `round_trip` (`id`, `short`) VALUES (@id, @short)";
    Database::_ExecuteNonQueryMySql(sql, {{"id", 7}, {"short", "ok"}});
    // Id 7 exists already, so this insert fails on the primary key. The next one uses a free id
    // but puts 15 characters into a VARCHAR(4), so only the length can fail.
    EXPECT_THROW(Database::_ExecuteNonQueryMySql(sql, {{"id", 7}, {"short", "4321"}}), DbError);
    EXPECT_THROW(Database::_ExecuteNonQueryMySql(sql, {{"id", 8}, {"short", "too-long-secret"}}), DbError);
    // One entry per failure and none for the successful insert.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2u);
    for (const auto& e : log.Entries()) {
        EXPECT_NE(e.text.find("Failed to execute query " + sql), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("secret"), std::string::npos) << e.text;
        // The server's own duplicate-key message quotes the value and the key name, so finding
        // either would mean that this message was copied into the log.
        EXPECT_EQ(e.text.find("'7'"), std::string::npos) << "the duplicate key's value leaked: " << e.text;
        EXPECT_EQ(e.text.find("PRIMARY"), std::string::npos) << "server message leaked: " << e.text;
    }
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "error 1062, SQLSTATE 23000"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "error 1406, SQLSTATE 22001"));
}

TEST_F(DatabaseTest, TransactionRollsBackOnFailure) {
    // The first insert succeeds and the second repeats its key, so a count of 0 afterwards proves
    // that the first was undone too.
    EXPECT_THROW(Database::Transaction([](DbConnection& c) {
                     c.ExecuteNonQuery("INSERT INTO `round_trip` (`id`) VALUES (1)");
                     c.ExecuteNonQuery("INSERT INTO `round_trip` (`id`) VALUES (1)");
                 }),
                 DbError);
    // An exception that has nothing to do with the database must also roll back, and must reach
    // the caller with its own type.
    EXPECT_THROW(Database::Transaction([](DbConnection& c) {
                     c.ExecuteNonQuery("INSERT INTO `round_trip` (`id`) VALUES (2)");
                     throw std::runtime_error("our own code failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(Count("round_trip"), 0);
    // A normal return commits, and the count of 1 also shows that the two failed transactions left
    // no rows behind.
    Database::Transaction([](DbConnection& c) { c.ExecuteNonQuery("INSERT INTO `round_trip` (`id`) VALUES (3)"); });
    EXPECT_EQ(Count("round_trip"), 1);
}

TEST_F(DatabaseTest, ReusedConnectionCarriesNothingOver) {
    // A session setting and a temporary table die with the statement that made them.
    for (int id : {1, 2}) Database::_ExecuteNonQueryMySql("INSERT INTO `round_trip` (`id`) VALUES (@id)", {{"id", id}});
    Database::Transaction([](DbConnection& c) {
        c.ExecuteNonQuery("SET SESSION sql_select_limit = 1");
        c.ExecuteNonQuery("CREATE TEMPORARY TABLE `leak` (`x` INT)");
    });
    // If the limit of 1 had survived on a reused connection, only one of the two rows would come
    // back.
    EXPECT_EQ(Database::ExecuteReaderMySql("SELECT `id` FROM `round_trip`").size(), 2u);
    EXPECT_THROW(Database::ExecuteScalarMySql("SELECT COUNT(*) FROM `leak`"), DbError);
}

TEST(DatabaseEnvTest, UIntEnvFallsBackOnAnythingButADigitString) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // 4294967295 is the largest uint32_t and is accepted; 4294967296 gives the fallback 7 instead
    // of wrapping to 0. The empty text is set but holds no digit, so it falls back as well.
    const Case cases[] = {{"42", 42}, {"4294967295", 4294967295u}, {"4294967296", 7}, {"-1", 7}, {"1x", 7}, {"", 7}};
    for (const auto& c : cases) {
        setenv("HANEUL_TEST_UINT", c.text, 1);
        EXPECT_EQ(Database::GetUIntEnv("HANEUL_TEST_UINT", 7), c.expected) << c.text;
    }
    unsetenv("HANEUL_TEST_UINT");
    EXPECT_EQ(Database::GetUIntEnv("HANEUL_TEST_UINT", 7), 7u);
    EXPECT_FALSE(Database::GetEnv("HANEUL_TEST_UINT"));
}

}  // namespace
