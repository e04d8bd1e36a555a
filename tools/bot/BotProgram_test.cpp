/*
 * Runs the built bot program as a child process and checks what a caller sees of a failure: exit
 * code 1 and a JSON summary with the user and the reason. One case fails on the road to the world,
 * the other while starting up, before there is a bot.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "app/testing/BotSummary.h"
#include "app/testing/ChildProcess.h"
#include "engine/testing/ClosedPort.h"

namespace {

// The program around the bot: its settings, its one line of JSON and its exit code.
TEST(BotProgram, AFailedStepIsItsExitCodeAndItsSummaryNamesIt) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string failure;
    };
    // The second case names a scene that cannot be loaded, so main's catch block writes the
    // summary.
    const std::vector<Case> cases = {
        {{{"HANEUL_BOT_SCENE", ""}, {"HANEUL_STAND_IN_PORT", std::to_string(engine::testing::ClosedPort())}},
         "road: stand-in: the stand-in could not be reached"},
        {{{"HANEUL_BOT_SCENE", "NoSuchWorld"}}, "start: "},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env = c.env;
        env["HANEUL_BOT_USER"] = "program-1";
        ChildProcess bot(HANEUL_BOT_BINARY, {}, env);
        std::optional<int> code = bot.Wait(60);
        ASSERT_TRUE(code.has_value()) << bot.Output();
        EXPECT_EQ(*code, 1) << bot.Output();
        const nlohmann::json summary = BotSummary(bot.Output());
        ASSERT_TRUE(summary.is_object()) << bot.Output();
        EXPECT_EQ(summary["user"], "program-1");
        EXPECT_EQ(summary["ok"], false);
        // rfind from position 0 is a prefix test: the text after "start: " is the exception's own
        // and is left open.
        EXPECT_EQ(summary["failure"].get<std::string>().rfind(c.failure, 0), 0u) << summary.dump();
    }
}

}  // namespace
