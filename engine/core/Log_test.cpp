/*
 * Exercises the log through LogCapture: levels, texts, contexts, the lifetime of a capture and
 * writes from several threads. The log is shared by the whole process, so each test makes its own
 * capture and sees only what is logged while that lives.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"

namespace engine {
namespace {

TEST(Log, CaptureRecordsLevelTextAndContext) {
    LogCapture log;
    Log::Info("서버 시작");
    Log::Warning("[Server] function 'void Player::Cmd(int)' called on client");
    Log::Error("UIWindowManager is Null", "Login");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[0].text, "서버 시작");
    EXPECT_EQ(entries[1].level, LogLevel::Warning);
    EXPECT_EQ(entries[2].level, LogLevel::Error);
    EXPECT_EQ(entries[2].context, "Login");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIWindowManager is Null"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "UIWindowManager is Null"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "called on client"));
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
}

TEST(Log, TextsReachSinksUnformatted) {
    LogCapture log;
    // The placeholders have no arguments, so treating these texts as format strings would change
    // or reject them.
    Log::Error("Failed to execute query {0}");
    Log::Info("100% {} {:x}");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to execute query {0}"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "100% {} {:x}"));
}

TEST(Log, CaptureEndsWithItsScope) {
    LogCapture outer;
    {
        // Both captures are registered inside this block, so each gets the first line; outer alone
        // gets the second and ends with 2.
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.Size(), 1u);
    }
    Log::Info("outer only");
    EXPECT_EQ(outer.Size(), 2u);
}

TEST(Log, AnyThreadMayLog) {
    LogCapture log;
    // Keeps the worker lines off stderr; the capture is a separate sink and still receives them.
    Log::SetConsoleEnabled(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::Info("worker line");
        });
    }
    // Joining first makes sure that all 4 * 250 = 1000 lines are in before the count.
    for (auto& t : threads) t.join();
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(log.Count(LogLevel::Info, "worker line"), 1000u);
}

}  // namespace
}  // namespace engine
