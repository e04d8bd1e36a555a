#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/render/Geometry.h"

struct SDL_Surface;

namespace engine::render {

class Renderer;

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

// Integer pixel rectangle, origin top left.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBox&) const = default;
};

// One frame read back from the renderer's current target, for saving as PNG
// and for checking where things were drawn.
class FrameCapture {
public:
    explicit FrameCapture(Renderer& renderer);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    int Width() const;
    int Height() const;
    Rgba8 Pixel(int x, int y) const;
    // Smallest box holding every pixel inside `area` for which match is true.
    std::optional<PixelBox> Find(const std::function<bool(Rgba8)>& match, std::optional<PixelBox> area = {}) const;
    // Pixels inside `area` for which match is true.
    int Count(const std::function<bool(Rgba8)>& match, std::optional<PixelBox> area = {}) const;
    void SavePng(const std::string& path) const;

private:
    SDL_Surface* surface;
};

}  // namespace engine::render
