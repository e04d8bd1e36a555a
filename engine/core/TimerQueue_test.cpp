/*
 * Drives timers through a stepped scene whose default frame lasts 0.1 s, and compares a journal of
 * what fired in which frame. The component schedules callbacks, the scene's steps run the timer
 * phase, and the callbacks write to the journal or count their calls. Expected entries therefore
 * follow from the delays: 0.3 s means frame 3.
 */
#include "engine/core/TimerQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/testing/SteppedScene.h"

namespace engine {
namespace {

class Clocked : public Component {
public:
    explicit Clocked(std::vector<std::string>& journal) : journal_(journal) {
        // Registers the method under its name, which lets a test schedule it by text without
        // passing a callback.
        OnMessage("KeepAliveSend", &Clocked::KeepAliveSend);
    }
    // Appends the frame number, so "recover@3" means fired during the third frame.
    void Note(std::string s) { journal_.push_back(std::move(s) + "@" + std::to_string(GetTime().FrameCount())); }

private:
    void KeepAliveSend() { Note("keepalive"); }
    std::vector<std::string>& journal_;
};

class TimerTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    testing::SteppedScene s;
    // Declared last because it needs both the journal and the scene to exist already.
    Clocked& c = s.scene.CreateObject("Player").AddComponent<Clocked>(journal);
};

TEST_F(TimerTest, OneShotFiresOnceWhenDue) {
    c.ScheduleOnce("Recover", 0.3, [&] { c.Note("recover"); });
    EXPECT_TRUE(c.IsScheduled("Recover"));
    s.StepFrames(2);
    EXPECT_TRUE(journal.empty());
    s.StepFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"recover@3"}));
    EXPECT_FALSE(c.IsScheduled("Recover"));
}

TEST_F(TimerTest, RepeatingByMethodNameFiresEveryPeriod) {
    c.ScheduleRepeating("KeepAliveSend", 0.2, 0.2);
    s.StepFrames(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"keepalive@2", "keepalive@4", "keepalive@6"}));
    // No method is registered under this name. The line after it shows that a repeating timer,
    // unlike the queue's own Schedule, refuses a zero interval.
    EXPECT_THROW(c.ScheduleOnce("NoSuchMethod", 1.0), std::invalid_argument);
    EXPECT_THROW(c.ScheduleRepeating("KeepAliveSend", 0.0, 0.0), std::invalid_argument);
}

TEST_F(TimerTest, ALongFrameFiresEveryDueOccurrenceInOrder) {
    c.ScheduleRepeating("a", 0.05, 0.1, [&] { c.Note("a"); });
    c.ScheduleOnce("b", 0.12, [&] { c.Note("b"); });
    // The frame ends at 0.25, when a is due at 0.05, 0.15 and 0.25 and b at 0.12, so b falls
    // between the first two calls of a.
    s.Step(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1", "b@1", "a@1", "a@1"}));
}

TEST_F(TimerTest, TiesFireInSchedulingOrder) {
    for (const char* n : {"x", "y", "z"}) c.ScheduleOnce(n, 0.1, [&, n] { c.Note(n); });
    s.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"x@1", "y@1", "z@1"}));
}

TEST_F(TimerTest, ZeroDelayFiresInTheCurrentFrame) {
    s.Step();
    c.ScheduleOnce("now", 0.0, [&] { c.Note("now"); });
    s.scene.Systems().Add(FramePhase::Input, "schedule",
                          [&](Scene&) { c.ScheduleOnce("frame", 0.0, [&] { c.Note("frame"); }); });
    // "now" was scheduled between frames and is already due. "frame" is added in the Input phase
    // of this very frame and still fires in it, since only timers added during the timer phase
    // have to wait.
    s.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"now@2", "frame@2"}));
}

TEST_F(TimerTest, ATimerScheduledByATimerCallbackFiresFromTheNextFrame) {
    // At once, again and again: once per frame, not without end inside one.
    int fired = 0;
    // Captures itself by reference, so the copies held by the queue call back into this local,
    // which has to outlive the steps below.
    std::function<void()> again = [&] {
        if (++fired < 1000) c.ScheduleOnce("again", 0.0, again);
    };
    c.ScheduleOnce("again", 0.0, again);
    s.Step();
    EXPECT_EQ(fired, 1);
    s.StepFrames(2);
    EXPECT_EQ(fired, 3);
    // A repeating timer still fires every period a long frame covers.
    int repeats = 0;
    c.ScheduleRepeating("r", 0.0, 0.1, [&] { ++repeats; });
    // Engine time goes from 0.3 to 0.55, which covers the due times 0.3, 0.4 and 0.5.
    s.Step(0.25);
    EXPECT_EQ(repeats, 3);
}

TEST_F(TimerTest, ReschedulingAddsAnotherAndCancelStopsAllOfThatName) {
    c.ScheduleOnce("Hide", 0.1, [&] { c.Note("hide1"); });
    c.ScheduleOnce("Hide", 0.2, [&] { c.Note("hide2"); });
    c.ScheduleOnce("Other", 0.2, [&] { c.Note("other"); });
    s.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hide1@1"}));
    EXPECT_TRUE(c.IsScheduled("Hide"));
    c.Cancel("Hide");
    EXPECT_FALSE(c.IsScheduled("Hide"));
    s.StepFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide1@1", "other@2"}));
}

TEST_F(TimerTest, CancelInsideItsOwnCallbackStopsARepeatingTimer) {
    int fired = 0;
    c.ScheduleRepeating("tick", 0.1, 0.1, [&] {
        // The third occurrence is already queued when the second callback runs, and this cancel
        // removes it.
        if (++fired == 2) c.Cancel("tick");
    });
    s.StepFrames(5);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, FiresWhileDisabledAndDiesWithTheComponent) {
    c.ScheduleRepeating("r", 0.1, 0.1, [&] { c.Note("r"); });
    c.SetEnabled(false);
    s.Step();
    c.GetGameObject().SetActive(false);
    s.Step();
    // Neither the disabled component nor the inactive object held its timer back.
    EXPECT_EQ(journal.size(), 2u);
    s.scene.Destroy(c.GetGameObject());
    s.Step();  // fires once more: destruction comes at the end of the frame
    s.StepFrames(3);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(s.scene.Timers().Count(), 0u);
}

TEST_F(TimerTest, AThrowingCallbackIsLoggedAndTheScheduleGoesOn) {
    LogCapture log;
    int calls = 0;
    c.ScheduleRepeating("bad", 0.1, 0.1, [&] {
        ++calls;
        throw std::runtime_error("nope");
    });
    s.StepFrames(2);
    EXPECT_EQ(calls, 2);
    // The entry names the timer, the object and the exception text, once for each of the two
    // failed calls.
    EXPECT_EQ(log.Count(LogLevel::Exception, "Timer 'bad' in 'Player': nope"), 2u);
}

}  // namespace
}  // namespace engine
