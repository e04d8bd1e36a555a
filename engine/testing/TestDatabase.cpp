/*
 * Gives the test process its own MySQL database, created on first use and dropped at exit. Get()
 * holds it in a static FreshDatabase, which takes its settings from the environment, derives a
 * unique name and runs the CREATE. A failed setup is not retried: later calls report the same
 * error again, as a fatal failure under CI and as a skip elsewhere.
 */
#include "engine/testing/TestDatabase.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <unistd.h>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <regex>

namespace engine::testing {
namespace {

// A variable set to an empty string counts as unset and gives the fallback.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

// On success the caller owns the handle and must close it; on failure the result is null and
// *error is filled. No default database is selected, because the one in the parameters may not
// exist yet.
MYSQL* Connect(const DbParams& p, std::string* error) {
    MYSQL* m = mysql_init(nullptr);
    if (!m) {
        *error = "mysql_init failed";
        return nullptr;
    }
    unsigned timeout = 5;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, p.host.c_str(), p.user.c_str(), p.password.c_str(), nullptr, p.port, nullptr, 0)) {
        *error = mysql_error(m);
        mysql_close(m);
        return nullptr;
    }
    return m;
}

struct FreshDatabase {
    DbParams params;
    std::string error;
    bool ok = false;

    FreshDatabase() {
        params = TestDatabase::FromEnvironment();
        // The name goes into the SQL text between backticks, so the pattern admits no character
        // that could end the quoting. The limit of 40 leaves room for the suffix within MySQL's 64
        // characters.
        static const std::regex ident("^[A-Za-z0-9_]{1,40}$");
        if (!std::regex_match(params.database, ident)) {
            error = "invalid HANEUL_DB_NAME";
            return;
        }
        std::random_device rd;
        // Process id and random number keep parallel runs apart: base "game" in process 4321 with
        // 77 drawn becomes "game_test_4321_77".
        params.database += "_test_" + std::to_string(getpid()) + "_" + std::to_string(rd() % 100000);
        MYSQL* m = Connect(params, &error);
        if (!m) return;
        std::string sql = "CREATE DATABASE `" + params.database + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci";
        if (mysql_query(m, sql.c_str()) != 0) {
            error = mysql_error(m);
        } else {
            // Set only once CREATE has succeeded, so the destructor drops nothing this object did
            // not make.
            ok = true;
        }
        mysql_close(m);
    }

    ~FreshDatabase() {
        if (!ok) return;
        std::string ignored;
        // Opens a new connection, as the constructor closed its own; errors are ignored because no
        // test is left to report them to.
        MYSQL* m = Connect(params, &ignored);
        if (!m) return;
        std::string sql = "DROP DATABASE IF EXISTS `" + params.database + "`";
        mysql_query(m, sql.c_str());
        mysql_close(m);
    }
};

}  // namespace

DbParams TestDatabase::FromEnvironment() {
    DbParams p;
    p.host = Env("HANEUL_DB_HOST", HANEUL_DB_HOST_DEFAULT);
    // Text that does not start with a number gives port 0, which the client library takes as its
    // default port.
    p.port = static_cast<unsigned>(std::strtoul(Env("HANEUL_DB_PORT", HANEUL_DB_PORT_DEFAULT).c_str(), nullptr, 10));
    p.user = Env("HANEUL_DB_USER", HANEUL_DB_USER_DEFAULT);
    p.password = Env("HANEUL_DB_PASSWORD", HANEUL_DB_PASSWORD_DEFAULT);
    p.database = Env("HANEUL_DB_NAME", HANEUL_DB_NAME_DEFAULT);
    return p;
}

bool TestDatabase::Required() { return Env("CI", "") == "true"; }

const DbParams* TestDatabase::Get() {
    // Static: dropped by its destructor when the process exits.
    static FreshDatabase fresh;
    // Points into the static object, so it stays valid until the process exits.
    if (fresh.ok) return &fresh.params;
    ReportUnavailable(fresh.error);
    return nullptr;
}

void TestDatabase::ReportUnavailable(const std::string& error) {
    // GTEST_SKIP() and FAIL() return from the caller; these record the same
    // results from a helper. A fatal failure keeps a fixture's test body from running.
    if (Required()) {
        ::testing::internal::AssertHelper(::testing::TestPartResult::kFatalFailure, __FILE__, __LINE__,
                                          "database server unavailable under CI=true") = ::testing::Message() << error;
    } else {
        ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__,
                                          "database server unavailable (run scripts/db start)") = ::testing::Message()
                                                                                                  << error;
    }
}

}  // namespace engine::testing
