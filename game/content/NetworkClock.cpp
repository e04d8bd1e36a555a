#include "game/content/NetworkClock.h"

#include <utility>

namespace {

std::function<double()>& source() {
    static std::function<double()> instance;
    return instance;
}

}  // namespace

double NetworkClock::Time() { return source() ? source()() : 0.0; }

float NetworkClock::Remaining(double end) {
    double now = Time();
    return now >= end ? 0.0f : static_cast<float>(end - now);
}

void NetworkClock::Bind(std::function<double()> value) { source() = std::move(value); }

void NetworkClock::Unbind() { source() = nullptr; }
