#pragma once

namespace engine::net {

// A client's estimate of the server's clock from ping/pong round trips. Pure
// bookkeeping: the caller passes its own monotonic time in seconds.
//
// offset = serverTime + rtt/2 - localTime of each pong, smoothed by an
// exponential moving average; the reported time never goes back.
class NetworkTime {
public:
    double pingInterval = 2.0;
    // Weight of a new sample in the moving averages.
    double smoothing = 0.2;

    bool PingDue(double localNow) const { return !pinged || localNow - lastPing >= pingInterval; }
    // Call when a ping carrying localNow is sent.
    void PingSent(double localNow) {
        pinged = true;
        lastPing = localNow;
    }
    // A pong for the ping sent at clientSentTime, stamped serverTime by the server.
    void PongReceived(double localNow, double clientSentTime, double serverTime);

    bool Synchronised() const { return samples > 0; }
    // The server's time now, as well as this client knows it.
    double Time(double localNow);
    // Smoothed round-trip time in seconds.
    double Rtt() const { return rtt; }
    double Offset() const { return offset; }
    void Reset();

private:
    bool pinged = false;
    double lastPing = 0.0;
    int samples = 0;
    double offset = 0.0;
    double rtt = 0.0;
    double lastReported = 0.0;
    bool reported = false;
};

}  // namespace engine::net
