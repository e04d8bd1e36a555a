/*
 * Reads the system's steady and wall clocks as seconds in a double, and steps the manual clock
 * used by tests.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace engine {

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::UtcSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::LocalSeconds() const {
    double utc = UtcSeconds();
    // Floor, not truncation, keeps instants before 1970 in their own second: -0.5 becomes -1, not
    // 0.
    std::time_t whole = static_cast<std::time_t>(std::floor(utc));
    std::tm local{};
    // No zone information (or a failing lookup) leaves the offset at 0: UTC.
    if (!localtime_r(&whole, &local)) return utc;
    // tm_gmtoff is seconds east of UTC, so a zone at UTC+9 adds 32400.
    return utc + static_cast<double>(local.tm_gmtoff);
}

void ManualClock::Advance(double seconds) {
    // Written as a negation because NaN fails every comparison and would pass a plain "seconds <
    // 0" test.
    if (!(seconds >= 0.0)) throw std::invalid_argument("ManualClock::Advance: negative or NaN step");
    monotonic_ += seconds;
    utc_ += seconds;
}

}  // namespace engine
