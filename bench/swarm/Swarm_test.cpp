/*
 * Starts the benchmark program as a child process, waits for it to end and checks the JSON line it
 * prints. Every assertion carries the output or the figures, so a failure can be read from the
 * test log alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "app/testing/ChildProcess.h"

namespace {

// Returns null when no line has the prefix and a discarded value when the JSON is broken; the
// test's is_object check catches both.
nlohmann::json Figures(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    const std::string prefix = "swarm-figures ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) return nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
    return {};
}

// The swarm's smoke run: ten bots in two processes reach the world, play a
// few seconds, and the figures come out. Their values are the benchmark's.
TEST(Swarm, TenBotsReachTheWorldAndTheFiguresAreMade) {
    ChildProcess swarm(SWARM_BENCH_BINARY, {"--bots", "10", "--per-process", "5", "--play", "3"});
    const std::optional<int> code = swarm.Wait(150);
    ASSERT_TRUE(code.has_value()) << swarm.Output();
    EXPECT_EQ(*code, 0) << swarm.Output();
    const nlohmann::json figures = Figures(swarm.Output());
    ASSERT_TRUE(figures.is_object()) << swarm.Output();
    EXPECT_EQ(figures["inWorld"], 10) << figures.dump();
    EXPECT_EQ(figures["botsReportedInWorld"], 10) << figures.dump();
    // One bot away from the start is enough, as a few seconds of play may not move them all.
    EXPECT_GT(figures["movedFromStart"].get<int>(), 0) << figures.dump();
    for (const char* key : {"loginRoadMsP50", "loginRoadMsP99", "frameMsP50", "frameMsP99",
                            "downBytesPerPlayerSecondP50", "upBytesPerPlayerSecondP50", "saveMainMs"}) {
        ASSERT_TRUE(figures.contains(key)) << key;
        // Above zero shows only that something was measured, so the test does not depend on the
        // machine's speed.
        EXPECT_GT(figures[key].get<double>(), 0.0) << key << " in " << figures.dump();
    }
    EXPECT_GT(figures["playFrames"].get<int>(), 0);
}

}  // namespace
