#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context;
};

// Records every log line while it lives (thread-safe). Tests make one on the
// stack, run the code and query what was logged:
//
//   engine::LogCapture log;
//   ...;
//   EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Server] function '...' called on client"));
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    void Clear();
    // Exact text match at that level.
    bool Contains(LogLevel level, std::string_view text) const;
    // Some line at that level contains the fragment.
    bool ContainsFragment(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    size_t Count(LogLevel level, std::string_view text) const;
    size_t Size() const;

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
