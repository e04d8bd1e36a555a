/*
 * Converts between signed seconds since 1970 and fixed-width, 19-character calendar text. Format
 * and Parse serve both text forms, which differ only in the separator between date and time. Days
 * are split off with a division that rounds down, so times before 1970 still get a time of day
 * from 0 to 86399.
 */
#include "engine/core/UtcTime.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// C++ division truncates towards zero; this steps the quotient down when the signs differ and a
// remainder is left. FloorDiv(-1, 86400) is -1, not 0. Callers here pass a positive b.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::string UtcTime::Format(int64_t s, char separator) {
    using namespace std::chrono;
    int64_t days = FloorDiv(s, kSecondsPerDay);
    // For s = -1, days is -1 and rest is 86399, giving 1969-12-31 23:59:59.
    int64_t rest = s - days * kSecondsPerDay;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    return fmt::format("{:04}-{:02}-{:02}{}{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), separator, rest / 3600,
                       (rest / 60) % 60, rest % 60);
}

int64_t UtcTime::Parse(std::string_view text, char separator) {
    using namespace std::chrono;
    auto fail = [&]() -> int64_t { throw std::invalid_argument(fmt::format("invalid UTC time text '{}'", text)); };
    // yyyy-MM-dd?HH:mm:ss
    if (text.size() != 19) return fail();
    static constexpr char kPattern[] = "dddd-dd-dd?dd:dd:dd";
    for (size_t i = 0; i < 19; ++i) {
        char p = kPattern[i];
        char c = text[i];
        if (p == 'd') {
            if (c < '0' || c > '9') return fail();
        } else if (p == '?') {
            if (c != separator) return fail();
        } else if (c != p) {
            return fail();
        }
    }
    // Needs the pattern loop above to have proved that these positions hold digits.
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), se = num(17, 2);
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses dates the calendar lacks, such as 2023-02-29. Second 60 is refused too.
    if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return fail();
    int64_t days = sys_days{ymd}.time_since_epoch().count();
    return days * kSecondsPerDay + h * 3600 + mi * 60 + se;
}

std::string UtcTime::FormatIso(int64_t s) { return Format(s, 'T'); }
std::string UtcTime::FormatSql(int64_t s) { return Format(s, ' '); }
int64_t UtcTime::ParseIso(std::string_view text) { return Parse(text, 'T'); }
int64_t UtcTime::ParseSql(std::string_view text) { return Parse(text, ' '); }

int UtcTime::MinuteOfHour(int64_t s) {
    int64_t rest = s - FloorDiv(s, 3600) * 3600;
    return static_cast<int>(rest / 60);
}

int UtcTime::SecondOfMinute(int64_t s) { return static_cast<int>(s - FloorDiv(s, 60) * 60); }

// The cast alone would turn -0.5 into 0; floor makes it -1.
int64_t UtcTime::TruncateSeconds(double s) { return static_cast<int64_t>(std::floor(s)); }

}  // namespace engine
