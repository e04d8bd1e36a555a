#include "game/content/Utils.h"

#include <openssl/evp.h>

#include <cmath>
#include <stdexcept>

std::string Utils::PrettySeconds(float seconds) {
    // Rounded to the nearest millisecond, halves away from zero.
    // Tooltips show authored times: an absurd one gets a text rather than
    // throwing out of a window's drawing.
    double millis = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(millis) || millis <= 0.0) return "0s";
    millis += 0.5;
    // Bound of a 64-bit count of 100 ns ticks, as durations are usually kept.
    constexpr double maxMillis = 922337203685477.0;
    if (millis > maxMillis) return "∞";
    int64_t total = static_cast<int64_t>(millis);

    int64_t days = total / 86400000;
    int64_t hours = total / 3600000 % 24;
    int64_t minutes = total / 60000 % 60;
    int64_t secs = total / 1000 % 60;
    int64_t ms = total % 1000;

    std::string text;
    if (days > 0) text += std::to_string(days) + "d";
    if (hours > 0) text += " " + std::to_string(hours) + "h";
    if (minutes > 0) text += " " + std::to_string(minutes) + "m";
    if (ms > 0)
        text += " " + std::to_string(secs) + "." + std::to_string(ms / 100) + "s";
    else if (secs > 0)
        text += " " + std::to_string(secs) + "s";
    return text.empty() ? "0s" : text;
}

std::string Utils::PBKDF2Hash(std::string_view text, std::string_view salt) {
    if (salt.size() < 8) throw std::invalid_argument("PBKDF2Hash: the salt must be at least 8 bytes long");
    constexpr int iterations = 10000;
    unsigned char key[20];
    int ok = PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               iterations, EVP_sha1(), sizeof key, key);
    if (ok != 1) throw std::runtime_error("PBKDF2Hash: key derivation failed");
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * sizeof key);
    for (unsigned char byte : key) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::string Utils::ParseLastNoun(std::string_view text) {
    // Every syllable of the Hangul block 가..힣 is three UTF-8 bytes,
    // EA B0 80 .. ED 9E A3; the rest of the pattern is ASCII.
    auto syllableAt = [&text](size_t i) {
        if (i + 3 > text.size()) return false;
        auto b0 = static_cast<unsigned char>(text[i]);
        auto b1 = static_cast<unsigned char>(text[i + 1]);
        auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (b0 < 0xE0 || b0 > 0xEF || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
        uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        return cp >= 0xAC00 && cp <= 0xD7A3;
    };
    std::string_view last;
    size_t i = 0;
    while (i < text.size()) {
        if (syllableAt(i) && i + 3 < text.size() && text[i + 3] >= 'A' && text[i + 3] <= 'Z') {
            size_t end = i + 4;
            while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') ++end;
            last = text.substr(i, end - i);
            i = end;
        } else {
            ++i;
        }
    }
    return std::string(last);
}
