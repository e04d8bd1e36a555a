#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "app/testing/ChildProcess.h"
#include "app/testing/ClosedPort.h"

namespace {

// The program around the bot: its settings, its one line of JSON and its exit code.
TEST(BotProgram, AFailedStepIsItsExitCodeAndItsSummaryNamesIt) {
    ChildProcess bot(HANEUL_BOT_BINARY, {},
                     {{"HANEUL_BOT_USER", "program-1"},
                      {"HANEUL_BOT_SCENE", ""},
                      {"HANEUL_STAND_IN_PORT", std::to_string(ClosedPort())},
                      {"HANEUL_BOT_STEP_SECONDS", "10"}});
    std::optional<int> code = bot.Wait(60);
    ASSERT_TRUE(code.has_value()) << bot.Output();
    EXPECT_EQ(*code, 1) << bot.Output();
    // The summary is the last line that is a JSON object.
    std::istringstream lines(bot.Output());
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{') last = line;
    ASSERT_FALSE(last.empty()) << bot.Output();
    const nlohmann::json summary = nlohmann::json::parse(last);
    EXPECT_EQ(summary["user"], "program-1");
    EXPECT_EQ(summary["ok"], false);
    EXPECT_EQ(summary["failure"], "road: stand-in: the stand-in could not be reached");
}

}  // namespace
