#pragma once

#include "game/content/NetworkClock.h"

// Binds the network clock to a hand-set time for a test's scope:
//
//   ScopedNetworkTime time(100.0);
//   time.now += 0.25;
class ScopedNetworkTime {
public:
    explicit ScopedNetworkTime(double start = 0.0) : now(start) {
        NetworkClock::Bind([this] { return now; });
    }
    ~ScopedNetworkTime() { NetworkClock::Unbind(); }
    ScopedNetworkTime(const ScopedNetworkTime&) = delete;
    ScopedNetworkTime& operator=(const ScopedNetworkTime&) = delete;

    double now;
};
