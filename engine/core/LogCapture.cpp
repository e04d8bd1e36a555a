/*
 * Collects log records in memory through a sink that is registered for as long as the capture
 * object lives. Logging threads append entries under a mutex. Queries copy the list and search the
 * copy, so each one sees a single consistent moment and does not hold up logging while it
 * searches.
 */
#include "engine/core/LogCapture.h"

#include <algorithm>

#include <spdlog/sinks/base_sink.h>

namespace engine {

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogEntry> Snapshot() {
        std::lock_guard lock(entriesMutex_);
        return entries_;
    }
    void Clear() {
        std::lock_guard lock(entriesMutex_);
        entries_.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Text and context are copied because their views need not outlive the write. The context
        // has to be read here, on the logging thread, while Log::Write still has it set.
        LogEntry entry{Log::FromSpdlog(static_cast<int>(msg.level)),
                       std::string(msg.payload.data(), msg.payload.size()), std::string(Log::CurrentContext())};
        std::lock_guard lock(entriesMutex_);
        entries_.push_back(std::move(entry));
    }
    void flush_() override {}

private:
    // The mutex of base_sink covers sink_it_ but not Snapshot and Clear, which are called
    // directly, so the list has its own.
    std::mutex entriesMutex_;
    std::vector<LogEntry> entries_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Log::AddSink(sink_); }

// The log shares ownership of the sink, so dropping sink_ alone would leave it registered and
// recording.
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

std::vector<LogEntry> LogCapture::Entries() const { return sink_->Snapshot(); }

void LogCapture::Clear() { sink_->Clear(); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

bool LogCapture::ContainsFragment(LogLevel level, std::string_view fragment) const {
    auto entries = Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    auto entries = Entries();
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

size_t LogCapture::Count(LogLevel level, std::string_view text) const {
    auto entries = Entries();
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                             [&](const LogEntry& e) { return e.level == level && e.text == text; }));
}

size_t LogCapture::Size() const { return Entries().size(); }

}  // namespace engine
