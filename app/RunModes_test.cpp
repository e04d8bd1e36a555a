/*
 * Runs the built program as a child process in server mode and judges it from outside, by its exit
 * code and its output. One test stops a serving server with a signal, the other starts it against
 * a database port where nothing listens. The checks depend on the wording of the log lines.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <string>

#include "app/testing/ChildProcess.h"
#include "engine/testing/ClosedPort.h"
#include "engine/testing/TestDatabase.h"

namespace {

// Server port 0 makes the system choose a free port, so a run does not collide with another server
// on the machine.
std::map<std::string, std::string> DatabaseEnv(const engine::testing::DbParams& db) {
    return {{"HANEUL_DB_HOST", db.host},       {"HANEUL_DB_PORT", std::to_string(db.port)},
            {"HANEUL_DB_USER", db.user},       {"HANEUL_DB_PASSWORD", db.password},
            {"HANEUL_DB_NAME", db.database},   {"HANEUL_SERVER_PORT", "0"},
            {"HANEUL_DB_CONNECT_TIMEOUT", "2"}};
}

TEST(HaneulServer, StopsCleanlyOnSigintAndSigtermAfterSavingAndDraining) {
    HANEUL_REQUIRE_DB(db);
    // A process ends with its signal, so each signal gets a server of its own.
    for (int signal : {SIGINT, SIGTERM}) {
        ChildProcess server(HANEUL_BINARY, {"--server"}, DatabaseEnv(*db));
        // The signal has to wait for this line; sent earlier, it would test an interrupted start
        // instead of a stop.
        ASSERT_TRUE(server.WaitForOutput("serving on port", 60)) << server.Output();
        server.Signal(signal);
        std::optional<int> code = server.Wait(60);
        ASSERT_TRUE(code.has_value()) << server.Output();
        EXPECT_EQ(*code, 0) << server.Output();
        // No client ever joins, hence the count of 0.
        EXPECT_NE(server.Output().find("saved 0 online player(s) at shutdown"), std::string::npos) << server.Output();
        EXPECT_NE(server.Output().find("write queue drained"), std::string::npos) << server.Output();
    }
}

TEST(HaneulServer, AnUnreachableDatabaseStopsTheStartNamingHostAndPortButNotThePassword) {
    const int port = engine::testing::ClosedPort();
    ChildProcess server(HANEUL_BINARY, {"--server"},
                        {{"HANEUL_DB_HOST", "127.0.0.1"},
                         {"HANEUL_DB_PORT", std::to_string(port)},
                         {"HANEUL_DB_PASSWORD", "NeverShowThis77"},
                         {"HANEUL_DB_CONNECT_TIMEOUT", "2"},
                         {"HANEUL_SERVER_PORT", "0"}});
    std::optional<int> code = server.Wait(60);
    ASSERT_TRUE(code.has_value()) << server.Output();
    EXPECT_NE(*code, 0);
    EXPECT_NE(server.Output().find("127.0.0.1:" + std::to_string(port)), std::string::npos) << server.Output();
    // The password is a made-up word, so finding it could only mean that the setting was printed.
    EXPECT_EQ(server.Output().find("NeverShowThis77"), std::string::npos) << server.Output();
    EXPECT_EQ(server.Output().find("serving on port"), std::string::npos) << server.Output();
}

}  // namespace
