#pragma once

#include <cstdint>

#include "engine/core/Clock.h"

namespace engine {

// Frame time of one scene, read from its Clock at the start of every frame.
// Engine time is the sum of the (clamped) frame deltas since the first frame.
class Time {
public:
    static constexpr double kMaxDeltaTime = 0.25;
    static constexpr float kDefaultFixedDeltaTime = 0.1f;
    static constexpr int kMaxFixedStepsPerFrame = 5;
    // Tolerance of time comparisons (timers, waits, fixed steps), so that frames of
    // 0.1 s add up to whole periods despite binary rounding.
    static constexpr double kEpsilon = 1e-6;

    explicit Time(Clock& clock);

    // Starts a frame: reads the clock, advances the frame number and engine time,
    // and computes how many fixed steps this frame runs.
    void BeginFrame();

    float DeltaTime() const { return static_cast<float>(delta_); }
    double DeltaTimeExact() const { return delta_; }
    // Number of the current frame; 1 during the first frame, 0 before it.
    int64_t FrameCount() const { return frame_; }
    double EngineTime() const { return engineTime_; }
    float EngineTimeF() const { return static_cast<float>(engineTime_); }
    // Time scale is always 1, so unscaled time is engine time.
    double UnscaledTime() const { return engineTime_; }
    // Seconds on the clock since this Time was made, not clamped.
    double RealtimeSinceStartup() const;

    float FixedDeltaTime() const { return fixedDelta_; }
    void SetFixedDeltaTime(float seconds);
    // Fixed steps this frame (at most kMaxFixedStepsPerFrame; the excess is dropped).
    int FixedStepsThisFrame() const { return fixedSteps_; }
    // Engine time of the fixed-step timeline (advanced by one step per fixed step).
    double FixedTime() const { return fixedTime_; }
    bool InFixedStep() const { return inFixedStep_; }
    void BeginFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }

    // Wall clock in UTC.
    double UtcNowSeconds() const { return clock_->UtcSeconds(); }
    int64_t UtcNowWholeSeconds() const;
    double UtcNowHours() const { return clock_->UtcSeconds() / 3600.0; }
    int UtcMinuteOfHour() const;
    int UtcSecondOfMinute() const;
    // Local wall clock (seconds since 1970 in the local zone), for the few
    // client timeouts that count local time.
    double LocalNowSeconds() const { return clock_->LocalSeconds(); }

    Clock& GetClock() const { return *clock_; }

private:
    Clock* clock_;
    double startMonotonic_;
    double lastMonotonic_;
    double delta_ = 0.0;
    double engineTime_ = 0.0;
    int64_t frame_ = 0;
    float fixedDelta_ = kDefaultFixedDeltaTime;
    double fixedAccumulator_ = 0.0;
    double fixedTime_ = 0.0;
    int fixedSteps_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
