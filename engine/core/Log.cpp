/*
 * Sends each record through one spdlog logger into a distribution sink, which passes it on to the
 * console and to added sinks. The context name has no place in a spdlog record, so it travels
 * beside it in a thread-local variable that sinks read during the write. This relies on sinks
 * running on the calling thread, as they do with this synchronous logger. Levels are mapped to
 * spdlog's on the way in and mapped back by the sinks.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace engine {

namespace {

// A view, not a copy: it refers to the caller's characters, so a sink that keeps the context must
// copy it during the write.
thread_local std::string_view currentContext;

// Writes "[level] [context] text" to stderr.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string_view text(msg.payload.data(), msg.payload.size());
        LogLevel level = Log::FromSpdlog(static_cast<int>(msg.level));
        std::string_view context = Log::CurrentContext();
        if (context.empty()) {
            // Neither view has to end in a zero byte, so %.*s prints by explicit length.
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
        } else {
            std::fprintf(stderr, "[%s] [%.*s] %.*s\n", LogLevelName(level), static_cast<int>(context.size()),
                         context.data(), static_cast<int>(text.size()), text.data());
        }
    }
    void flush_() override { std::fflush(stderr); }
};

struct LogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
    std::shared_ptr<spdlog::logger> logger;
    std::mutex consoleMutex;
    bool consoleOn = true;

    LogState() {
        dist->add_sink(console);
        logger = std::make_shared<spdlog::logger>("haneul", dist);
        // A spdlog logger starts at info; trace lets lower levels reach the sinks too.
        logger->set_level(spdlog::level::trace);
        // Error and Exception (err and critical) flush at once, so they are not left in a buffer
        // if the process dies soon after.
        logger->flush_on(spdlog::level::err);
    }
};

// Built on first use, which the language makes thread-safe, so logging also works from static
// initialisers that run early.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Exception: return spdlog::level::critical;
    }
    return spdlog::level::err;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "error";
}

LogLevel Log::FromSpdlog(int spdlogLevel) {
    switch (static_cast<spdlog::level::level_enum>(spdlogLevel)) {
        case spdlog::level::trace:
        case spdlog::level::debug:
        case spdlog::level::info: return LogLevel::Info;
        case spdlog::level::warn: return LogLevel::Warning;
        // critical is the level ToSpdlog gives to Exception, so the two kinds of error stay apart
        // on the round trip.
        case spdlog::level::critical: return LogLevel::Exception;
        default: return LogLevel::Error;
    }
}

void Log::Write(LogLevel level, std::string_view text, std::string_view context) {
    LogState& s = State();
    std::string_view saved = currentContext;
    currentContext = context;
    // The string_view overload logs the payload as is, without formatting.
    s.logger->log(spdlog::source_loc{}, ToSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
    currentContext = saved;
}

void Log::Info(std::string_view text, std::string_view context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, std::string_view context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, std::string_view context) { Write(LogLevel::Error, text, context); }
void Log::Exception(std::string_view text, std::string_view context) { Write(LogLevel::Exception, text, context); }

void Log::AddSink(std::shared_ptr<spdlog::sinks::sink> sink) { State().dist->add_sink(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) { State().dist->remove_sink(sink); }

void Log::SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.consoleMutex);
    // The distribution sink does not check for duplicates: adding the console a second time would
    // print each line twice, so a repeated call stops here.
    if (enabled == s.consoleOn) return;
    s.consoleOn = enabled;
    if (enabled) {
        s.dist->add_sink(s.console);
    } else {
        s.dist->remove_sink(s.console);
    }
}

std::string_view Log::CurrentContext() { return currentContext; }

}  // namespace engine
