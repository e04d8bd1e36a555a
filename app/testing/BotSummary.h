#pragma once

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

// The bot's one-line JSON summary: the last line of its output that is a
// JSON object; null when it printed none.
inline nlohmann::json BotSummary(const std::string& output) {
    std::istringstream lines(output);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{') last = line;
    return last.empty() ? nlohmann::json() : nlohmann::json::parse(last);
}
