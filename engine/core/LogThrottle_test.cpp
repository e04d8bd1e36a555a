/*
 * Drives the throttle with invented times, so the test needs no real clock or waiting.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/LogThrottle.h"

namespace engine {
namespace {

TEST(LogThrottle, AFloodWritesOneLinePerKindAndIntervalThenItsCount) {
    LogCapture log;
    LogThrottle throttle(10.0);
    // The times run from 0 to just under 1 second, inside one interval, so one line is written and
    // 99999 are counted.
    for (int i = 0; i < 100000; ++i) {
        throttle.Write(LogLevel::Warning, "refused", "command refused", i * 0.00001);
    }
    throttle.Write(LogLevel::Warning, "other", "another kind", 0.5);
    EXPECT_EQ(log.Size(), 2u);
    EXPECT_EQ(throttle.Suppressed(), 99999u);
    throttle.Tick(9.9);
    EXPECT_EQ(log.Size(), 2u);
    // The report restarts the window at 10, so the line at 20.5 comes 10.5 seconds later and is
    // written.
    throttle.Tick(10.0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused: 99999 more like it"));
    EXPECT_EQ(throttle.Suppressed(), 0u);
    // A new interval starts with a line of its own.
    throttle.Write(LogLevel::Warning, "refused", "command refused", 20.5);
    EXPECT_EQ(log.Count(LogLevel::Warning, "command refused"), 2u);
}

}  // namespace
}  // namespace engine
