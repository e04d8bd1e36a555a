/*
 * Takes one surface from the renderer at construction and answers later queries from it, so
 * drawing done afterwards does not show up here. Find and Count clip their area to the frame and
 * pass each pixel to the caller's match by way of Pixel. The object owns the surface and frees it
 * in the destructor, which is why copying is disabled.
 */
#include "engine/render/FrameCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"

namespace engine::render {

FrameCapture::FrameCapture(Renderer& renderer) : surface(renderer.ReadPixels()) {}

FrameCapture::~FrameCapture() { SDL_FreeSurface(surface); }

int FrameCapture::Width() const { return surface->w; }
int FrameCapture::Height() const { return surface->h; }

// A point outside the frame gives the default Rgba8, all zeros, which equals a fully transparent
// black pixel.
Rgba8 FrameCapture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
    // Rows may be padded, so stepping down uses the pitch in bytes, not 4 * w.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* p = row + x * 4;  // RGBA32 is byte order R, G, B, A
    return {p[0], p[1], p[2], p[3]};
}

std::optional<PixelBox> FrameCapture::Find(const std::function<bool(Rgba8)>& match,
                                           std::optional<PixelBox> area) const {
    PixelBox a = area.value_or(PixelBox{0, 0, surface->w, surface->h});
    int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    int x1 = std::min(a.x + a.w, surface->w), y1 = std::min(a.y + a.h, surface->h);
    // The bounds start inverted so the first match sets all four; maxX stays -1 when nothing
    // matches.
    int minX = x1, minY = y1, maxX = -1, maxY = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(Pixel(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return std::nullopt;
    // Both ends are inclusive: matches in columns 3 to 5 give a width of 5 - 3 + 1 = 3.
    return PixelBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

int FrameCapture::Count(const std::function<bool(Rgba8)>& match, std::optional<PixelBox> area) const {
    PixelBox a = area.value_or(PixelBox{0, 0, surface->w, surface->h});
    int n = 0;
    for (int y = std::max(a.y, 0); y < std::min(a.y + a.h, surface->h); ++y)
        for (int x = std::max(a.x, 0); x < std::min(a.x + a.w, surface->w); ++x)
            if (match(Pixel(x, y))) ++n;
    return n;
}

void FrameCapture::SavePng(const std::string& path) const {
    if (IMG_SavePNG(surface, path.c_str()) != 0) throw RenderError("IMG_SavePNG " + path + ": " + IMG_GetError());
}

}  // namespace engine::render
