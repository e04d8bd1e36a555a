/*
 * Turns clock readings into frame deltas, engine time and a per-frame count of fixed steps.
 * BeginFrame must run first in a frame; the caller then runs the counted steps, each between
 * BeginFixedStep and EndFixedStep.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/UtcTime.h"

namespace engine {

Time::Time(Clock& clock) : clock_(&clock), startMonotonic_(clock.MonotonicSeconds()), lastMonotonic_(startMonotonic_) {}

void Time::BeginFrame() {
    double now = clock_->MonotonicSeconds();
    delta_ = std::clamp(now - lastMonotonic_, 0.0, kMaxDeltaTime);
    lastMonotonic_ = now;
    ++frame_;
    engineTime_ += delta_;

    fixedAccumulator_ += delta_;
    fixedSteps_ = 0;
    // fixedDelta_ is a float, and 0.1f is slightly above 0.1, so without the tolerance a 0.1 s
    // frame would run no step.
    while (fixedAccumulator_ + kEpsilon >= fixedDelta_ && fixedSteps_ < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixedDelta_;
        ++fixedSteps_;
    }
    // A frame longer than the step budget drops the rest instead of spiralling.
    if (fixedAccumulator_ + kEpsilon >= fixedDelta_) fixedAccumulator_ = 0.0;
    // Such an early step leaves about -1.5e-9 behind, which must not count against the next frame.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

double Time::RealtimeSinceStartup() const { return clock_->MonotonicSeconds() - startMonotonic_; }

void Time::SetFixedDeltaTime(float seconds) {
    // The negated test also rejects NaN.
    if (!(seconds > 0.0f)) throw std::invalid_argument("Time::SetFixedDeltaTime: step must be positive");
    fixedDelta_ = seconds;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDelta_;
}

int64_t Time::UtcNowWholeSeconds() const { return UtcTime::TruncateSeconds(clock_->UtcSeconds()); }
int Time::UtcMinuteOfHour() const { return UtcTime::MinuteOfHour(UtcNowWholeSeconds()); }
int Time::UtcSecondOfMinute() const { return UtcTime::SecondOfMinute(UtcNowWholeSeconds()); }

}  // namespace engine
