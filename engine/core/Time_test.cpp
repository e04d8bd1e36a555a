/*
 * Checks Time against a ManualClock that moves only when a test advances it, so the expected
 * deltas and step counts can be worked out by hand. Each frame is an Advance followed by
 * BeginFrame. Further tests cover the UTC text conversions, the manual clock's refusal to go back,
 * and the system clock's local time, which depends on the process-wide TZ variable.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/UtcTime.h"
#include "engine/testing/ScopedEnv.h"

namespace engine {
namespace {

TEST(Time, FrameDeltaIsClampedAndCounted) {
    ManualClock clock;
    Time time(clock);
    EXPECT_EQ(time.FrameCount(), 0);
    clock.Advance(0.1);
    time.BeginFrame();
    EXPECT_EQ(time.FrameCount(), 1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    clock.Advance(3.0);  // a stall
    time.BeginFrame();
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.25f);
    // Engine time adds the clamped deltas, 0.1 + 0.25, while real time keeps the whole 0.1 + 3.0.
    EXPECT_DOUBLE_EQ(time.EngineTime(), 0.35);
    EXPECT_DOUBLE_EQ(time.RealtimeSinceStartup(), 3.1);
    EXPECT_EQ(time.FrameCount(), 2);
}

TEST(Time, FixedStepsFollowTheAccumulatedTime) {
    ManualClock clock;
    Time time(clock);
    struct Step {
        double dt;
        int steps;
    };
    // 0.1 s steps: 0.05 + 0.05 make one; 0.25 makes two with 0.05 carried; the carry
    // and 0.15 make two more.
    const Step steps[] = {{0.05, 0}, {0.05, 1}, {0.1, 1}, {0.25, 2}, {0.15, 2}, {0.1, 1}};
    // The last rows leave nothing over: 0.05 carried + 0.15 is two steps, and the final 0.1 is one
    // more.
    for (const Step& s : steps) {
        clock.Advance(s.dt);
        time.BeginFrame();
        EXPECT_EQ(time.FixedStepsThisFrame(), s.steps) << "dt " << s.dt;
    }
}

TEST(Time, FixedStepsAreCappedPerFrame) {
    ManualClock clock;
    Time time(clock);
    time.SetFixedDeltaTime(0.02f);
    // Twelve steps of 0.02 s fit into 0.25 s. Five run, and the 0.15 s still owed is dropped.
    clock.Advance(0.25);
    time.BeginFrame();
    EXPECT_EQ(time.FixedStepsThisFrame(), Time::kMaxFixedStepsPerFrame);
    // The excess was dropped rather than carried into a spiral.
    clock.Advance(0.01);
    time.BeginFrame();
    // Had the 0.15 s been carried, this 0.01 s frame would again run five steps.
    EXPECT_EQ(time.FixedStepsThisFrame(), 0);
}

TEST(Time, UtcComesFromTheClock) {
    ManualClock clock(1700000000.75);
    Time time(clock);
    EXPECT_EQ(time.UtcNowWholeSeconds(), 1700000000);
    EXPECT_DOUBLE_EQ(time.UtcNowSeconds(), 1700000000.75);
    EXPECT_DOUBLE_EQ(time.UtcNowHours(), 1700000000.75 / 3600.0);
    // 1700000000 = 2023-11-14 22:13:20 UTC
    EXPECT_EQ(time.UtcMinuteOfHour(), 13);
    EXPECT_EQ(time.UtcSecondOfMinute(), 20);
    // 22:13:20.75 plus 40 s is 22:14:00.75, just past the minute.
    clock.Advance(40);
    EXPECT_EQ(time.UtcMinuteOfHour(), 14);
}

TEST(Time, LocalWallClockIsUtcShiftedByTheZone) {
    ManualClock clock(1700000000.0);
    Time time(clock);
    EXPECT_DOUBLE_EQ(time.LocalNowSeconds(), 1700000000.0);
    clock.SetUtcOffset(9 * 3600.0);
    EXPECT_DOUBLE_EQ(time.LocalNowSeconds(), 1700000000.0 + 9 * 3600.0);
    clock.Advance(3.5);
    EXPECT_DOUBLE_EQ(time.LocalNowSeconds() - time.UtcNowSeconds(), 9 * 3600.0);
}

// Restores TZ when the test ends, whatever it set, and lets the C library know.
class ZoneGuard {
public:
    ~ZoneGuard() {
        // The variable has to be restored before tzset reads it. Left to ordinary member
        // destruction, the restore would come after this body, and the C library would keep the
        // test's zone.
        zone_.reset();
        tzset();
    }

private:
    std::optional<testing::ScopedEnv> zone_{std::in_place, "TZ"};
};

TEST(SystemClock, LocalWallClockFollowsTheZone) {
    ZoneGuard guard;
    SystemClock& clock = SystemClock::Instance();
    // POSIX zone texts need no zone database: nine hours east, then UTC.
    setenv("TZ", "KST-9", 1);
    tzset();
    // The two clocks are read one after the other, hence the tolerance of a second. In POSIX
    // notation the offset is what is added to local time to get UTC, so -9 lies east.
    EXPECT_NEAR(clock.LocalSeconds() - clock.UtcSeconds(), 9 * 3600.0, 1.0);
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_NEAR(clock.LocalSeconds() - clock.UtcSeconds(), 0.0, 1.0);
}

TEST(UtcTime, FormatsAndParsesBothTextForms) {
    struct Case {
        int64_t seconds;
        const char* iso;
    };
    // Besides the epoch, these take in a leap day in a century year divisible by 400 and a second
    // before 1970, which must borrow from the previous day.
    const Case cases[] = {{0, "1970-01-01T00:00:00"},
                          {1700000000, "2023-11-14T22:13:20"},
                          {951782400, "2000-02-29T00:00:00"},
                          {-1, "1969-12-31T23:59:59"},
                          {4102444799, "2099-12-31T23:59:59"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UtcTime::FormatIso(c.seconds), c.iso);
        EXPECT_EQ(UtcTime::ParseIso(c.iso), c.seconds);
        std::string sql = c.iso;
        // Index 10 is the separator after the ten characters of the date, the one place where the
        // two forms differ.
        sql[10] = ' ';
        EXPECT_EQ(UtcTime::FormatSql(c.seconds), sql);
        EXPECT_EQ(UtcTime::ParseSql(sql), c.seconds);
    }
}

TEST(UtcTime, RejectsMalformedText) {
    const char* bad[] = {"2023-11-14 22:13:20x", "2023-11-14T22:13",    "2023-02-30T00:00:00", "2023-13-01T00:00:00",
                         "2023-11-14T24:00:00",  "2023-11-14T22:60:00", "2023/11/14T22:13:20", ""};
    for (const char* text : bad) EXPECT_THROW(UtcTime::ParseIso(text), std::invalid_argument) << text;
    // The separator is strict: the T form is no valid SQL text.
    EXPECT_THROW(UtcTime::ParseSql("2023-11-14T22:13:20"), std::invalid_argument);
}

TEST(ManualClock, RefusesToGoBack) {
    ManualClock clock;
    EXPECT_THROW(clock.Advance(-0.1), std::invalid_argument);
}

}  // namespace
}  // namespace engine
