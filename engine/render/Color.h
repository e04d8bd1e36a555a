#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::render {

// RGBA in floats. Values may leave 0..1 while animating; they are clamped only
// when turned into bytes for drawing.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // The look of anything whose asset is missing.
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }

    // "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nullopt otherwise.
    static std::optional<Color> FromHex(std::string_view text);
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    // Channel clamped to 0..1 and scaled to 0..255, rounded.
    static uint8_t ToByte(float channel);

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine::render
