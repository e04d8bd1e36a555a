#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// Rate-limits log lines by kind, so a flood of one event writes one line per
// interval: the first line of a kind goes out, later ones within the interval
// are only counted, and the count is written when the interval ends.
class LogThrottle {
public:
    explicit LogThrottle(double interval = 10.0) : interval_(interval) {}

    void SetInterval(double interval) { interval_ = interval; }
    // Writes line at level now, unless a line of this kind went out less than
    // the interval ago. now: seconds of any monotonic clock.
    void Write(LogLevel level, std::string_view kind, const std::string& line, double now);
    // Writes the counts of kinds whose interval has ended.
    void Tick(double now);
    // Writes every count held back and forgets every kind (a stop).
    void ReportAll();
    // Lines held back and not yet reported.
    size_t Suppressed() const;

private:
    struct Kind {
        double windowStart = 0.0;
        size_t suppressed = 0;
        LogLevel level = LogLevel::Info;
    };
    void Report(const std::string& kind, Kind& state);

    double interval_;
    std::unordered_map<std::string, Kind> kinds_;
    size_t pending_ = 0;
};

}  // namespace engine
