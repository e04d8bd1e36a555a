/*
 * Folds pong samples into a smoothed offset and round trip, from which Time derives a server clock
 * that holds its value rather than stepping back.
 */
#include "engine/net/NetworkTime.h"

#include <algorithm>

namespace engine::net {

void NetworkTime::PongReceived(double localNow, double clientSentTime, double serverTime) {
    double sampleRtt = std::max(0.0, localNow - clientSentTime);
    double sampleOffset = serverTime + sampleRtt / 2.0 - localNow;
    // The first sample is taken whole; averaging it with the initial zeros would start far off.
    if (samples == 0) {
        offset = sampleOffset;
        rtt = sampleRtt;
    } else {
        offset += smoothing * (sampleOffset - offset);
        rtt += smoothing * (sampleRtt - rtt);
    }
    ++samples;
}

double NetworkTime::Time(double localNow) {
    double estimate = localNow + offset;
    // A smaller offset after a sample must not make time run backwards.
    if (reported && estimate < lastReported) return lastReported;
    lastReported = estimate;
    reported = true;
    return estimate;
}

// Forgets lastReported too, so the next reported time may be lower.
void NetworkTime::Reset() {
    NetworkTime fresh;
    fresh.pingInterval = pingInterval;
    fresh.smoothing = smoothing;
    *this = fresh;
}

}  // namespace engine::net
