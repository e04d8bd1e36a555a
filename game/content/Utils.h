#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shared static helpers of the game code.
struct Utils {
    // Duration text such as "1d 1h 1m 1s" or " 1.5s" (every part but the days
    // part begins with a space); zero and negative durations give "0s".
    static std::string PrettySeconds(float seconds);

    // PBKDF2 with HMAC-SHA1, 10000 iterations, 20-byte key, as 40 upper-case
    // hexadecimal digits. Password and salt are taken as UTF-8 bytes; a salt
    // under 8 bytes throws std::invalid_argument.
    static std::string PBKDF2Hash(std::string_view text, std::string_view salt);

    static constexpr int64_t Clamp(int64_t value, int64_t min, int64_t max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
};
