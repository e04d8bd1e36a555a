#pragma once

namespace engine {

// The one source of time. Frames read the monotonic seconds; UTC helpers read the
// wall clock. Tests use ManualClock and step it by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic timeline with an arbitrary origin.
    virtual double MonotonicSeconds() const = 0;
    // Seconds since 1970-01-01 00:00:00 UTC, fractional.
    virtual double UtcSeconds() const = 0;
    // The local wall clock: UTC seconds shifted by the local zone's offset at
    // that instant (a jump of daylight saving time moves it).
    virtual double LocalSeconds() const = 0;
};

// The machine's steady and system clocks.
class SystemClock final : public Clock {
public:
    static SystemClock& Instance();
    double MonotonicSeconds() const override;
    double UtcSeconds() const override;
    double LocalSeconds() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    // 2024-01-01 00:00:00 UTC, an arbitrary but fixed start for tests.
    static constexpr double kDefaultUtcStart = 1704067200.0;

    explicit ManualClock(double utcStart = kDefaultUtcStart) : utc_(utcStart) {}

    double MonotonicSeconds() const override { return monotonic_; }
    double UtcSeconds() const override { return utc_; }
    double LocalSeconds() const override { return utc_ + utcOffset_; }

    // Moves both timelines forward; negative steps are refused.
    void Advance(double seconds);
    // Sets the wall clock only (a jump in UTC does not move frame time).
    void SetUtcSeconds(double utc) { utc_ = utc; }
    // The local zone's offset from UTC in seconds (0 unless set).
    void SetUtcOffset(double seconds) { utcOffset_ = seconds; }

private:
    double monotonic_ = 0.0;
    double utc_;
    double utcOffset_ = 0.0;
};

}  // namespace engine
