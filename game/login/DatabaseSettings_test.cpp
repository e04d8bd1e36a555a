/*
 * Checks that database settings are layered and converted as the program needs. The Load helper
 * declares the settings on a new engine::Settings, applies an optional JSON text, then a map
 * standing in for the process environment, and converts the result to DatabaseSettings. The tests
 * feed it bad values to inspect the error, and good ones to see which source wins. The last test
 * skips Load and looks at the declared entries directly.
 */
#include "game/login/DatabaseSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string kSecret = "hunter2secret";

struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* json;   // settings file, or nullptr
    const char* named;  // setting the error names, or nullptr for no error
};

// Declares, loads the file then the variables, and converts: the program's order.
DatabaseSettings Load(const Case& c) {
    // A new object for each call keeps one case's values out of the next.
    engine::Settings s;
    DatabaseSettings::Declare(s);
    if (c.json) s.LoadJson(c.json, "test.json");
    // Returning nullptr means the variable isn't set, which differs from a variable set to an
    // empty text. The lookup reads only the map, so a developer's real environment can't change
    // the result.
    s.LoadEnvironment([&](const char* name) -> const char* {
        auto it = c.environment.find(name);
        return it == c.environment.end() ? nullptr : it->second.c_str();
    });
    return DatabaseSettings::From(s);
}

TEST(DatabaseSettings, AWrongOrOutOfRangeValueNamesTheSettingAndNeverThePassword) {
    const std::vector<Case> cases = {
        {"port not a number", {{"HANEUL_DB_PORT", "33x06"}, {"HANEUL_DB_PASSWORD", kSecret}}, nullptr, "dbPort"},
        {"secret typed into a number",
         {{"HANEUL_DB_READERS", kSecret}, {"HANEUL_DB_PASSWORD", kSecret}},
         nullptr,
         "dbReaders"},
        {"negative timeout", {{"HANEUL_DB_CONNECT_TIMEOUT", "-1"}}, nullptr, "dbConnectTimeout"},
        {"no readers", {{"HANEUL_DB_READERS", "0"}}, nullptr, "dbReaders"},
        {"bool not a bool", {{"HANEUL_DB_REUSE_CONNECTIONS", "yes"}}, nullptr, "dbReuseConnections"},
        {"file port of the wrong type", {}, R"({"dbPort": "33306"})", "dbPort"},
        {"file port out of range", {}, R"({"dbPort": 70000})", "dbPort"},
        {"file negative wait", {}, R"({"dbAccountWait": -0.5})", "dbAccountWait"},
        {"file password of the wrong type", {}, R"({"dbPassword": 42})", "dbPassword"},
    };
    // A case that throws nothing records a failure and the loop goes on, so one run reports every
    // broken case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Load(c);
            ADD_FAILURE() << "no error";
        } catch (const engine::SettingsError& e) {
            const std::string message = e.what();
            // The quotes are part of the search: 'dbPort' must appear as a whole quoted name, so a
            // longer name containing it doesn't match.
            EXPECT_NE(message.find(std::string("'") + c.named + "'"), std::string::npos) << message;
            // The case with the secret in both variables matters most here: an error that echoed
            // the rejected dbReaders text would print it.
            EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
        }
    }
}

TEST(DatabaseSettings, TheVariablesOverrideTheFileWhichOverridesTheDefaults) {
    const DatabaseSettings defaults = Load({"defaults", {}, nullptr, nullptr});
    EXPECT_EQ(defaults.host, HANEUL_DB_HOST_DEFAULT);
    EXPECT_EQ(defaults.port, std::stoul(HANEUL_DB_PORT_DEFAULT));
    EXPECT_EQ(defaults.password, HANEUL_DB_PASSWORD_DEFAULT);
    EXPECT_EQ(defaults.readerThreads, 2);

    // Each source wins somewhere: dbPort is 3306 in the file but 3307 in the variable, so 3307
    // stands; dbReaders has no variable, so the file's 4 replaces the default 2.
    const DatabaseSettings s = Load({"both",
                                     {{"HANEUL_DB_PORT", "3307"},
                                      {"HANEUL_DB_PASSWORD", kSecret},
                                      {"HANEUL_DB_REUSE_CONNECTIONS", "false"},
                                      {"HANEUL_DB_DRAIN_TIMEOUT", "2.5"}},
                                     R"({"dbPort": 3306, "dbName": "fromFile", "dbReaders": 4})",
                                     nullptr});
    EXPECT_EQ(s.port, 3307u);
    EXPECT_EQ(s.database, "fromFile");
    EXPECT_EQ(s.password, kSecret);
    EXPECT_FALSE(s.reuseConnections);
    EXPECT_DOUBLE_EQ(s.drainTimeoutSeconds, 2.5);
    EXPECT_EQ(s.readerThreads, 4);
}

TEST(DatabaseSettings, EachSettingKeepsItsVariableNameAndThePasswordIsMasked) {
    engine::Settings s;
    DatabaseSettings::Declare(s);
    std::vector<std::string> variables;
    for (const auto& e : s.Entries()) variables.push_back(engine::Settings::EnvironmentName(e.name));
    const std::vector<std::string> expected = {
        "HANEUL_DB_HOST",         "HANEUL_DB_PORT",          "HANEUL_DB_NAME",
        "HANEUL_DB_USER",         "HANEUL_DB_PASSWORD",      "HANEUL_DB_CONNECT_TIMEOUT",
        "HANEUL_DB_READ_TIMEOUT", "HANEUL_DB_WRITE_TIMEOUT", "HANEUL_DB_REUSE_CONNECTIONS",
        "HANEUL_DB_RETRY_CAP",    "HANEUL_DB_ACCOUNT_WAIT",  "HANEUL_DB_DRAIN_TIMEOUT",
        "HANEUL_DB_READERS"};
    // The vectors are compared in order, so moving a declaration fails this test as surely as
    // renaming one.
    EXPECT_EQ(variables, expected);
    EXPECT_EQ(s.Shown("dbPassword"), "***");
}

}  // namespace
