/*
 * Keeps one time window per kind: the line that opens it is written, later ones only raise
 * counters, and the count goes out with the next Write of that kind or Tick after the window ends.
 * pending_ is the sum of the suppressed counts, which lets Tick return early.
 */
#include "engine/core/LogThrottle.h"

#include <fmt/format.h>

namespace engine {

void LogThrottle::Write(LogLevel level, std::string_view kind, const std::string& line, double now) {
    auto it = kinds_.find(std::string(kind));
    // The window start is backdated by one interval: at now 5 and interval 10 it is -5, and 5 -
    // (-5) is not below 10, so the first line goes out.
    if (it == kinds_.end()) it = kinds_.emplace(std::string(kind), Kind{now - interval_, 0, level}).first;
    Kind& state = it->second;
    if (now - state.windowStart < interval_) {
        ++state.suppressed;
        ++pending_;
        return;
    }
    if (state.suppressed > 0) Report(it->first, state);
    state.windowStart = now;
    state.level = level;
    Log::Write(level, line);
}

void LogThrottle::Tick(double now) {
    if (pending_ == 0) return;
    for (auto& [kind, state] : kinds_) {
        if (state.suppressed > 0 && now - state.windowStart >= interval_) {
            Report(kind, state);
            // The report opens a new window, so a continuing flood stays held back after it.
            state.windowStart = now;
        }
    }
}

void LogThrottle::ReportAll() {
    for (auto& [kind, state] : kinds_) {
        if (state.suppressed > 0) Report(kind, state);
    }
    kinds_.clear();
}

size_t LogThrottle::Suppressed() const { return pending_; }

void LogThrottle::Report(const std::string& kind, Kind& state) {
    Log::Write(state.level, fmt::format("{}: {} more like it", kind, state.suppressed));
    pending_ -= state.suppressed;
    state.suppressed = 0;
}

}  // namespace engine
