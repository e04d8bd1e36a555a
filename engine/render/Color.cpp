/*
 * Converts colours from hex text and bytes to floats, and single channels back to bytes.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts opaque because six digits fill only the first three bytes.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and nine give four, so the second digit read is at most
    // the last character.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]);
        int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color Color::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

uint8_t Color::ToByte(float channel) {
    float c = std::clamp(channel, 0.0f, 1.0f);
    // Clamping first keeps the cast in range; 0.5 becomes 127.5 and rounds up to 128.
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

}  // namespace engine::render
