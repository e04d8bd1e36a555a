#pragma once

#include <functional>

// The synchronised network time in double seconds: the records' cast,
// cooldown, attack and buff end times are absolute values of it, so a record
// gives the same remaining times on the server and on every client. The
// network manager binds it to its server's clock (also on a host) or, on a
// pure client, to the client's estimate of it; with nothing bound it stands at 0.
class NetworkClock {
public:
    static double Time();
    // Seconds left until end: 0 at or past it, else (end - now) in double,
    // returned as float.
    static float Remaining(double end);

    static void Bind(std::function<double()> source);
    static void Unbind();
};
