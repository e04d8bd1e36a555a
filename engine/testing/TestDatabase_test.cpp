/*
 * Checks the database helper from two sides. One test sends a row through Connector/C with the
 * settings the helper returns and reads it back, so it leaves early when no server can be reached.
 * The other turns on CI mode and calls just the reporting path, expecting a fatal failure.
 */
#include "engine/testing/TestDatabase.h"
#include "engine/testing/ScopedEnv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A round trip through Connector/C: prepared insert of Korean text, read back.
TEST(TestDatabase, PreparedStatementRoundTrip) {
    HANEUL_REQUIRE_DB(db);
    MYSQL* m = mysql_init(nullptr);
    ASSERT_NE(m, nullptr);
    // Set before connecting, because the handshake fixes the character set in which the Korean
    // text travels both ways.
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    ASSERT_NE(mysql_real_connect(m, db->host.c_str(), db->user.c_str(), db->password.c_str(), db->database.c_str(),
                                 db->port, nullptr, 0),
              nullptr)
        << mysql_error(m);
    ASSERT_EQ(mysql_query(m,
                          "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(32)) "
                          "CHARACTER SET utf8mb4"),
              0)
        << mysql_error(m);

    MYSQL_STMT* st = mysql_stmt_init(m);
    const char* ins = "INSERT INTO t (id, name) VALUES (?, ?)";
    ASSERT_EQ(mysql_stmt_prepare(st, ins, std::strlen(ins)), 0) << mysql_stmt_error(st);
    int id = 7;
    // Pasted into the SQL, this quote would end the literal and the rest would drop the table;
    // bound as a parameter it is plain data.
    std::string name = "하늘의 검 '); DROP TABLE t; --";
    unsigned long nameLen = name.size();
    MYSQL_BIND bind[2] = {};
    bind[0].buffer_type = MYSQL_TYPE_LONG;
    bind[0].buffer = &id;
    bind[1].buffer_type = MYSQL_TYPE_STRING;
    bind[1].buffer = name.data();
    bind[1].buffer_length = nameLen;
    // The bind holds pointers, so id, name and nameLen must stay alive until the execute. The
    // length counts bytes, not characters.
    bind[1].length = &nameLen;
    ASSERT_EQ(mysql_stmt_bind_param(st, bind), 0);
    ASSERT_EQ(mysql_stmt_execute(st), 0) << mysql_stmt_error(st);
    mysql_stmt_close(st);

    ASSERT_EQ(mysql_query(m, "SELECT id, name FROM t"), 0) << mysql_error(m);
    MYSQL_RES* res = mysql_store_result(m);
    ASSERT_NE(res, nullptr);
    ASSERT_EQ(mysql_num_rows(res), 1u);
    MYSQL_ROW row = mysql_fetch_row(res);
    unsigned long* lens = mysql_fetch_lengths(res);
    EXPECT_STREQ(row[0], "7");
    // The reported length is used, so the comparison covers each byte returned.
    EXPECT_EQ(std::string(row[1], lens[1]), name);
    mysql_free_result(res);
    mysql_close(m);
}

TEST(TestDatabase, AMissingServerUnderCiIsAFatalFailure) {
    engine::testing::ScopedEnv ci("CI", "true");
    EXPECT_TRUE(engine::testing::TestDatabase::Required());
    // Fatal, so that a fixture whose SetUp finds no server never runs its body.
    EXPECT_FATAL_FAILURE(engine::testing::TestDatabase::ReportUnavailable("no route"),
                         "database server unavailable under CI=true");
}

}  // namespace
