#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number and placeholder formatting shared by the content tooltips.
struct TextFormat {
    // General decimal text with up to seven significant digits: 2.5, 0.3333333.
    static std::string General(float value);
    // The shortest text that reads back as the same float: 5, 2.5.
    static std::string Shortest(float value);
    // Fixed number of decimals, rounded: F1, F2.
    static std::string Fixed(float value, int decimals);
    // Nearest integer, halves to even, computed in double; saturates at the
    // ends of the range and gives 0 for NaN.
    static int64_t RoundHalfEven(float value);
    // Toward zero into 32 bits, saturating at the ends and 0 for NaN, so an
    // extreme authored multiplier still gives a defined amount.
    static int32_t Truncate(float value);
    // Replaces every occurrence of placeholder in text.
    static void Replace(std::string& text, std::string_view placeholder, std::string_view value);
    // True when text is empty or only white space.
    static bool IsNullOrWhiteSpace(std::string_view text);
};
