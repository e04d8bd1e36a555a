/*
 * Drives routines through a stepped scene and compares a journal of their steps. Stepper's
 * coroutines append a text and the frame number, such as next@1, so one vector shows both order
 * and timing. A routine runs to its first wait inside StartRoutine, so entries made before the
 * scene first steps end in @0, and what follows a wait needs further steps.
 */
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/testing/SteppedScene.h"

namespace engine {
namespace {

class Stepper : public Component {
public:
    explicit Stepper(std::vector<std::string>& journal) : journal_(journal) {}
    void Note(const std::string& s) { journal_.push_back(s + "@" + std::to_string(GetTime().FrameCount())); }

    Routine Frames() {
        Note("begin");
        co_await NextFrame();
        Note("next");
        co_await WaitFrames(3);
        Note("plus3");
    }
    Routine Seconds(double seconds) {
        co_await WaitSeconds(seconds);
        Note("seconds");
    }
    Routine Until(const bool& flag) {
        // The lambda refers to the caller's variable, which must outlive the routine.
        co_await WaitUntil([&flag] { return flag; });
        Note("until");
    }
    Routine EndOfFrame() {
        co_await WaitEndOfFrame();
        Note("end");
        co_await WaitEndOfFrame();
        Note("end2");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            Note("loop");
        }
    }
    Routine Parent() {
        Note("parent");
        RoutineHandle child = StartRoutine(Frames());
        // The parent's record precedes the child's, so in frame 4 the parent is checked while the
        // child still runs; it sees the end in frame 5.
        co_await WaitRoutine(child);
        Note("parent done");
    }
    Routine Failing() {
        co_await NextFrame();
        throw std::runtime_error("broken");
    }
    Routine Async(std::shared_ptr<const AsyncOperation> op) {
        co_await WaitAsync(op);
        Note("loaded");
    }

private:
    std::vector<std::string>& journal_;
};

class Loading : public AsyncOperation {
public:
    bool done = false;
    bool IsDone() const override { return done; }
};

// Counts destructions, showing when a coroutine's locals are gone.
struct Guard {
    explicit Guard(int& count) : count(count) {}
    ~Guard() { ++count; }
    int& count;
};

// Never ends by itself, so g is destroyed only when the suspended coroutine is.
Routine Holder(int& destroyed) {
    Guard g(destroyed);
    for (;;) co_await NextFrame();
}

class RoutineTest : public ::testing::Test {
protected:
    // Declared before the scene, as the Stepper in it keeps a reference to this vector.
    std::vector<std::string> j;
    testing::SteppedScene s;
    Stepper& c = s.scene.CreateObject("Bard").AddComponent<Stepper>(j);
    using V = std::vector<std::string>;
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenByFrames) {
    c.StartRoutine(c.Frames());
    EXPECT_EQ(j, (V{"begin@0"}));
    s.StepFrames(5);
    EXPECT_EQ(j, (V{"begin@0", "next@1", "plus3@4"}));
    EXPECT_EQ(s.scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitsEngineSeconds) {
    s.Step();
    // Starts in frame 1: two steps fall short of 0.3 seconds, the third reaches it in frame 4.
    c.StartRoutine(c.Seconds(0.3));
    s.StepFrames(2);
    EXPECT_TRUE(j.empty());
    s.Step();
    EXPECT_EQ(j, (V{"seconds@4"}));
}

TEST_F(RoutineTest, WaitsForAPredicateCheckedEachFrame) {
    bool flag = true;
    c.StartRoutine(c.Until(flag));
    EXPECT_TRUE(j.empty());  // checked from the next frame on
    // The flag held at the start but no longer does at the first check in frame 1.
    flag = false;
    s.StepFrames(2);
    EXPECT_TRUE(j.empty());
    flag = true;
    s.Step();
    EXPECT_EQ(j, (V{"until@3"}));
}

TEST_F(RoutineTest, WaitsForAnAsyncOperation) {
    auto op = std::make_shared<Loading>();
    c.StartRoutine(c.Async(op));
    s.StepFrames(3);
    EXPECT_TRUE(j.empty());
    op->done = true;
    s.Step();
    EXPECT_EQ(j, (V{"loaded@4"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderOncePerFrame) {
    s.scene.Systems().Add(FramePhase::Render, "render", [this](Scene&) { c.Note("render"); });
    s.scene.Systems().Add(FramePhase::EndOfFrame, "eof", [this](Scene&) { c.Note("eof-system"); });
    c.StartRoutine(c.EndOfFrame());
    // The second wait is armed in the end phase of frame 1, so it is due in frame 2, not again in
    // the same phase.
    s.StepFrames(2);
    EXPECT_EQ(j, (V{"render@1", "end@1", "eof-system@1", "render@2", "end2@2", "eof-system@2"}));
}

TEST_F(RoutineTest, RoutinesStartRoutinesAndWaitForThem) {
    c.StartRoutine(c.Parent());
    s.StepFrames(5);
    EXPECT_EQ(j, (V{"parent@0", "begin@0", "next@1", "plus3@4", "parent done@5"}));
}

TEST_F(RoutineTest, StopOneOrAll) {
    RoutineHandle a = c.StartRoutine(c.Forever());
    c.StartRoutine(c.Forever());
    s.Step();
    // One entry from each of the two loops; after one is stopped, a step adds just one more.
    EXPECT_EQ(j.size(), 2u);
    c.StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    s.Step();
    EXPECT_EQ(j.size(), 3u);
    c.StopAllRoutines();
    s.StepFrames(2);
    EXPECT_EQ(j.size(), 3u);
}

TEST_F(RoutineTest, EndWithTheOwnerOrItsDeactivation) {
    int destroyed = 0;
    RoutineHandle h = c.StartRoutine(Holder(destroyed));
    s.Step();
    c.GetGameObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destroyed, 1);  // the routine's locals were destroyed
    // This Holder never gets past its initial suspension, so no Guard exists in it and the count
    // stays 1.
    EXPECT_THROW(c.StartRoutine(Holder(destroyed)), std::logic_error);

    auto& other = s.scene.CreateObject("Other").AddComponent<Stepper>(j);
    RoutineHandle h2 = other.StartRoutine(Holder(destroyed));
    s.scene.Destroy(other.GetGameObject());
    s.Step();
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    // Throws in frame 1; the promise stores the exception and the scheduler logs it under the
    // object's name, so the other loop goes on.
    RoutineHandle bad = c.StartRoutine(c.Failing());
    RoutineHandle good = c.StartRoutine(c.Forever());
    s.StepFrames(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Routine in 'Bard': broken"));
}

}  // namespace
}  // namespace engine
