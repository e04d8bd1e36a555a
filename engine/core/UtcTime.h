#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Calendar helpers on UTC seconds since 1970. The two text forms are
// "yyyy-MM-ddTHH:mm:ss" (Iso) and "yyyy-MM-dd HH:mm:ss" (Sql, as bound to the database).
class UtcTime {
public:
    static std::string FormatIso(int64_t secondsSince1970);
    static std::string FormatSql(int64_t secondsSince1970);
    // Strict parse of exactly the format above; throws std::invalid_argument naming the text.
    static int64_t ParseIso(std::string_view text);
    static int64_t ParseSql(std::string_view text);

    static int MinuteOfHour(int64_t secondsSince1970);
    static int SecondOfMinute(int64_t secondsSince1970);
    // Whole seconds, truncated towards negative infinity for times before 1970.
    static int64_t TruncateSeconds(double secondsSince1970);

private:
    static std::string Format(int64_t secondsSince1970, char separator);
    static int64_t Parse(std::string_view text, char separator);
};

}  // namespace engine
