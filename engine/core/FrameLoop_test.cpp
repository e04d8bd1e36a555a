/*
 * Drives the loop on a manual clock whose time moves only when the wait hook or the frame hook
 * advances it, so pacing can be checked exactly and without sleeping.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

class Faulty : public Component {
public:
    int ticks = 0;

protected:
    void Tick() override {
        ++ticks;
        throw std::runtime_error("broken actor");
    }
};

TEST(FrameLoop, RunsFramesAtItsRateUntilAQuitAndSurvivesAFaultyComponent) {
    ManualClock clock;
    Scene scene(clock);
    Faulty& faulty = scene.CreateObject("Goblin").AddComponent<Faulty>();
    FrameLoop loop(scene, 30.0);
    double waited = 0.0;
    loop.wait = [&](double seconds) {
        waited += seconds;
        clock.Advance(seconds);
    };
    int hooks = 0;
    loop.onFrame = [&] {
        if (++hooks == 90) Application::RequestQuit();
        // Thrown after the count went up, so this frame still counts as one of the 90.
        if (hooks == 10) throw std::runtime_error("window gone");
    };
    LogCapture log;
    loop.Run();
    Application::ClearQuitRequest();
    EXPECT_EQ(loop.FrameCount(), 90);
    // The quit is seen only at the top of the loop, so the 90th frame waits too: 90 / 30 = 3
    // seconds.
    EXPECT_NEAR(waited, 3.0, 1e-9);
    // The last frame read the clock before its own wait, hence 89 periods.
    EXPECT_NEAR(scene.GetTime().EngineTime(), 89.0 / 30.0, 1e-6);
    EXPECT_EQ(faulty.ticks, 90);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Exception, "Goblin"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Exception, "window gone"));
}

TEST(FrameLoop, ALoopThatFellFarBehindDoesNotRace) {
    ManualClock clock;
    Scene scene(clock);
    FrameLoop loop(scene, 10.0);
    int waits = 0;
    loop.wait = [&](double seconds) {
        ++waits;
        clock.Advance(seconds);
    };
    loop.onFrame = [&] {
        // The count rises after the hook, so 0 means the first frame and 4 the fifth.
        if (loop.FrameCount() == 0) clock.Advance(5.0);  // a stall in the first frame
        if (loop.FrameCount() == 4) Application::RequestQuit();
    };
    loop.Run();
    Application::ClearQuitRequest();
    EXPECT_EQ(waits, 4);  // none right after the stall, then every frame is paced again
    EXPECT_THROW(loop.SetFramesPerSecond(0.0), std::invalid_argument);
}

}  // namespace
}  // namespace engine
