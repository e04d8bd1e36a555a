/*
 * Checks how defaults, JSON and environment variables override each other, which input is refused,
 * and that secrets stay out of shown text and errors. Each test starts from the same declared set
 * and passes variables in through a map, so the real environment plays no part.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Settings.h"

namespace engine {
namespace {

// The type of each default picks the setting's type: 30.0 makes frameRate a number, which is why
// an integer in JSON is converted for it.
Settings Declared() {
    Settings s;
    s.Declare("serverPort", int64_t{7777}, "port");
    s.Declare("frameRate", 30.0, "frames a second");
    s.Declare("startOnHeadless", true, "server when headless");
    s.Declare("dbHost", std::string("127.0.0.1"), "database host");
    s.Declare("dbPassword", std::string("changeMe42"), "database password", true);
    return s;
}

Settings::Lookup From(const std::map<std::string, std::string>& env) {
    // Copies the map into the lambda, since callers pass temporaries. The returned pointers lead
    // into that copy and hold as long as the lookup does.
    return [env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

TEST(Settings, CodeDefaultsThenTheFileThenTheEnvironment) {
    Settings s = Declared();
    s.LoadJson(R"({"serverPort": 9000, "frameRate": 20, "dbHost": "db.local"})", "server.json");
    // dbHost is set by both sources, so it shows that the later one wins.
    s.LoadEnvironment(From({{"HANEUL_DB_HOST", "10.1.1.1"}, {"HANEUL_START_ON_HEADLESS", "false"}}));
    EXPECT_EQ(s.GetInt("serverPort"), 9000);
    EXPECT_EQ(s.GetDouble("frameRate"), 20.0);  // an integer in the file sets a number
    EXPECT_EQ(s.GetString("dbHost"), "10.1.1.1");
    EXPECT_FALSE(s.GetBool("startOnHeadless"));
    EXPECT_EQ(s.GetString("dbPassword"), "changeMe42");
    EXPECT_EQ(s.Entries()[0].source, "server.json");
    EXPECT_EQ(Settings::EnvironmentName("dbPassword"), "HANEUL_DB_PASSWORD");
}

TEST(Settings, UnknownKeysAndWrongTypesAreErrorsNamingTheSetting) {
    struct Case {
        const char* json;
        std::map<std::string, std::string> env;
        const char* named;
    };
    // In turn: a misspelt key, a string for an integer, an integer for a boolean, a null, and two
    // variables whose text does not parse.
    const Case cases[] = {
        {R"({"serverPrt": 1})", {}, "serverPrt"},
        {R"({"serverPort": "7777"})", {}, "serverPort"},
        {R"({"startOnHeadless": 1})", {}, "startOnHeadless"},
        {R"({"dbHost": null})", {}, "dbHost"},
        {"{}", {{"HANEUL_SERVER_PORT", "77a"}}, "serverPort"},
        {"{}", {{"HANEUL_FRAME_RATE", "fast"}}, "frameRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A fresh set for each case, so values applied by one cannot leak into the next.
        Settings s = Declared();
        try {
            s.LoadJson(c.json, "server.json");
            s.LoadEnvironment(From(c.env));
            // Reached only when neither load throws. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    Settings s = Declared();
    // Valid JSON, but an array and not an object of settings.
    EXPECT_THROW(s.LoadJson("[1, 2]", "server.json"), SettingsError);
    EXPECT_THROW(s.GetInt("dbHost"), SettingsError);
}

TEST(Settings, ASecretIsNeverShownNorRepeatedInAnError) {
    Settings s = Declared();
    s.LoadEnvironment(From({{"HANEUL_DB_PASSWORD", "hunter2"}}));
    // The getter returns the real value; only Shown hides it.
    EXPECT_EQ(s.GetString("dbPassword"), "hunter2");
    EXPECT_EQ(s.Shown("dbPassword"), "***");
    EXPECT_EQ(s.Shown("serverPort"), "7777");
    try {
        // Text that is no integer, given to a setting that is not marked secret: the error must
        // leave the text out even then.
        s.LoadEnvironment(From({{"HANEUL_SERVER_PORT", "hunter2"}}));
        ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
