/*
 * Checks the clock estimate with hand-picked times, so no real clock or waiting is involved.
 */
#include <gtest/gtest.h>

#include "engine/net/NetworkTime.h"

namespace engine::net {
namespace {

TEST(NetworkTime, FirstPongSetsTheOffsetFromHalfTheRoundTrip) {
    NetworkTime time;
    EXPECT_TRUE(time.PingDue(0.0));
    time.PingSent(10.0);
    EXPECT_FALSE(time.PingDue(11.9));
    EXPECT_TRUE(time.PingDue(12.0));
    // Sent at 10.0, answered with server time 100.05, back at 10.1.
    time.PongReceived(10.1, 10.0, 100.05);
    EXPECT_TRUE(time.Synchronised());
    EXPECT_NEAR(time.Rtt(), 0.1, 1e-12);
    // The offset is 100.05 + 0.1 / 2 - 10.1 = 90, and 10.1 + 90 gives 100.1.
    EXPECT_NEAR(time.Time(10.1), 100.1, 1e-9);
}

TEST(NetworkTime, LaterSamplesAreSmoothedAndTimeNeverGoesBack) {
    NetworkTime time;
    time.PongReceived(1.0, 1.0, 51.0);  // offset 50
    EXPECT_DOUBLE_EQ(time.Time(2.0), 52.0);
    time.PongReceived(2.0, 2.0, 42.0);  // a sample of offset 40 pulls the estimate down
    // With the default weight of 0.2: 50 + 0.2 * (40 - 50) = 48.
    EXPECT_NEAR(time.Offset(), 48.0, 1e-12);
    EXPECT_DOUBLE_EQ(time.Time(2.0), 52.0);  // held, not 50
    // 5 + 48 = 53 has passed the held 52, so time moves again.
    EXPECT_DOUBLE_EQ(time.Time(5.0), 53.0);
}

TEST(NetworkTime, ResetKeepsTheSettings) {
    NetworkTime time;
    time.pingInterval = 0.5;
    time.PongReceived(1.0, 1.0, 5.0);
    time.Reset();
    EXPECT_FALSE(time.Synchronised());
    EXPECT_EQ(time.pingInterval, 0.5);
}

}  // namespace
}  // namespace engine::net
