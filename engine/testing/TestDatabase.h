#pragma once

#include <string>

namespace engine::testing {

// Connection settings of the private MariaDB instance that scripts/db starts.
struct DbParams {
    std::string host;
    unsigned port = 0;
    std::string user;
    std::string password;
    std::string database;  // the fresh database of this test process
};

// A fresh database for this test process, created on first use and dropped at
// process exit. When the server cannot be reached the calling test is skipped,
// or fails when CI=true (a missing server must never look green on CI).
class TestDatabase {
public:
    // Returns nullptr after marking the current test skipped/failed.
    static const DbParams* Get();

    // The settings read from HANEUL_DB_* with the project's defaults; database
    // is the base name, not the fresh one.
    static DbParams FromEnvironment();

    // True when CI=true: database tests must then fail rather than skip.
    static bool Required();

    // Marks the current test skipped, or under CI=true failed with a fatal
    // failure, so that a fixture's SetUp that finds no server also stops the
    // test body.
    static void ReportUnavailable(const std::string& error);
};

}  // namespace engine::testing

// Use at the top of a database test or a fixture's SetUp: gets the params or
// leaves the test.
#define HANEUL_REQUIRE_DB(var)                                                       \
    const ::engine::testing::DbParams* var = ::engine::testing::TestDatabase::Get(); \
    if (!var) return
