#include "engine/core/Clock.h"

#include <chrono>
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

void ManualClock::Advance(double seconds) {
    if (!(seconds >= 0.0)) throw std::invalid_argument("ManualClock::Advance: negative or NaN step");
    monotonic_ += seconds;
    utc_ += seconds;
}

}  // namespace engine
