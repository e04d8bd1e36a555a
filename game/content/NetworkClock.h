#pragma once

#include <functional>

// The synchronised network time in double seconds: the records' cast,
// cooldown, attack and buff end times are absolute values of it, so a record
// gives the same remaining times on the server and on every client. It is the
// network manager's: the server's clock while a server runs (also on a host),
// else the client's estimate of it, else 0. Tests bind their own.
class NetworkClock {
public:
    static double Time();
    // Seconds left until end: 0 at or past it, else (end - now) in double,
    // returned as float.
    static float Remaining(double end);

    // Replaces the network manager's time until Unbind.
    static void Bind(std::function<double()> source);
    static void Unbind();
    static bool Bound();
};
