/*
 * Turns floats into tooltip text or bounded integers and fills placeholders in text. The integer
 * conversions handle NaN and out-of-range values before the cast, because casting such a value is
 * undefined in C++.
 */
#include "game/content/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

std::string TextFormat::General(float value) {
    // Seven digits with sign, point and exponent stay well under 32 characters, so the output is
    // never cut and n is its true length.
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return std::string(buffer, static_cast<size_t>(n));
}

std::string TextFormat::Shortest(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TextFormat::Fixed(float value, int decimals) {
    return fmt::format("{:.{}f}", static_cast<double>(value), decimals);
}

int64_t TextFormat::RoundHalfEven(float value) {
    // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
    double rounded = std::nearbyint(static_cast<double>(value));
    if (std::isnan(rounded)) return 0;
    // 2^63 is exact as a double; every double below it fits.
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

int32_t TextFormat::Truncate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void TextFormat::Replace(std::string& text, std::string_view placeholder, std::string_view value) {
    // find matches an empty placeholder at every position, so the loop would never end.
    if (placeholder.empty()) return;
    size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // Continues behind the inserted value, so a value that itself contains the placeholder is
        // not expanded again.
        at += value.size();
    }
}

bool TextFormat::IsNullOrWhiteSpace(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}
