#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <spdlog/sinks/sink.h>

namespace engine {

// Severity kinds. Exception is error-class: what escaped a callback.
enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// The engine log: one spdlog logger whose sinks receive the texts unchanged
// (the message payload is never re-formatted, so "{0}" in a text stays "{0}").
// Any thread may log. Never pass secrets (passwords, authorisation codes).
//
//   engine::Log::Info("Server started");
//   engine::Log::Warning(fmt::format("no slot {}", i));
//   engine::Log::Error("UIWindowManager is Null", "LoginScreen");  // with a context name
class Log {
public:
    static void Info(std::string_view text, std::string_view context = {});
    static void Warning(std::string_view text, std::string_view context = {});
    static void Error(std::string_view text, std::string_view context = {});
    static void Exception(std::string_view text, std::string_view context = {});
    static void Write(LogLevel level, std::string_view text, std::string_view context = {});

    // Sinks are added to and removed from a thread-safe distribution sink.
    static void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
    static void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
    // Turns the console (stderr) sink on or off; on by default.
    static void SetConsoleEnabled(bool enabled);

    // The context name of the record being written on this thread, for sinks
    // (empty when none). spdlog records carry no such field.
    static std::string_view CurrentContext();
    // Maps a spdlog level back to ours (info/warn/err/critical).
    static LogLevel FromSpdlog(int spdlogLevel);
};

}  // namespace engine
