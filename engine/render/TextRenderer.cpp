#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"

namespace engine::render {

namespace {

std::string CacheKey(std::string_view text, const TextStyle& s, float w, float h, int pixelSize) {
    std::string key(text);
    key += '\x1f';
    key += std::to_string(pixelSize) + ',' + std::to_string(static_cast<int>(s.style)) + ',' +
           std::to_string(Color::ToByte(s.color.r)) + ',' + std::to_string(Color::ToByte(s.color.g)) + ',' +
           std::to_string(Color::ToByte(s.color.b)) + ',' + std::to_string(static_cast<int>(s.alignment)) + ',' +
           std::to_string(s.richText) + std::to_string(s.wrap) + std::to_string(s.bestFit) + ',' +
           std::to_string(s.bestFitMin) + ',' + std::to_string(s.bestFitMax) + ',' +
           std::to_string(std::lround(s.lineSpacing * 1000)) + ',' + std::to_string(std::lround(w * 8)) + ',' +
           std::to_string(std::lround(h * 8));
    return key;
}

// Missing face: one magenta box per visible character.
void DrawPlaceholderRun(SDL_Surface* surface, FontLibrary& fonts, const PlacedRun& run, float ox, float oy) {
    float x = run.x - ox;
    size_t pos = 0;
    Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    while (pos < run.text.size()) {
        char32_t cp = NextCodepoint(run.text, pos);
        float adv = fonts.LayoutAdvance(cp, run.size, run.style);
        if (cp != ' ') {
            SDL_Rect r{static_cast<int>(x) + 1, static_cast<int>(run.y - oy + run.top) + 1,
                       std::max(1, static_cast<int>(adv) - 2), std::max(1, run.size - 2)};
            SDL_FillRect(surface, &r, magenta);
        }
        x += adv;
    }
}

}  // namespace

TextRenderer::TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t capacity)
    : renderer(renderer), fonts(fonts), capacity(std::max<size_t>(capacity, 1)) {}

TextRenderer::~TextRenderer() = default;

TextLayoutResult TextRenderer::Measure(std::string_view text, const TextStyle& style, float boxWidth,
                                       float boxHeight) {
    return TextLayout::Layout(fonts, text, style, boxWidth, boxHeight);
}

float TextRenderer::PreferredWidth(std::string_view text, const TextStyle& style) {
    return TextLayout::PreferredWidth(fonts, text, style);
}

float TextRenderer::GlyphAdvance(char32_t codepoint, int size, FontStyle style) {
    return fonts.GlyphAdvance(codepoint, size, style);
}

TextRenderer::Entry& TextRenderer::Acquire(std::string_view text, const TextStyle& style, float boxWidth,
                                           float boxHeight, float scale) {
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize * scale)));
    // Rasterise at whole pixel sizes; the quad absorbs the rest of the scale.
    float rasterScale = static_cast<float>(pixelSize) / static_cast<float>(std::max(1, style.fontSize));
    std::string key = CacheKey(text, style, boxWidth * rasterScale, boxHeight * rasterScale, pixelSize);
    auto it = entries.find(key);
    if (it != entries.end()) {
        order.splice(order.begin(), order, it->second.lru);
        return it->second;
    }

    TextLayoutResult layout = TextLayout::Layout(fonts, text, style, boxWidth, boxHeight, rasterScale);
    RectF bounds = layout.bounds;
    int w = std::max(1, static_cast<int>(std::ceil(bounds.w)) + 2);
    int h = std::max(1, static_cast<int>(std::ceil(bounds.h)));
    float ox = std::floor(bounds.x), oy = std::floor(bounds.y);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw RenderError(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    SDL_FillRect(surface, nullptr, 0);
    for (const PlacedRun& run : layout.runs) {
        TTF_Font* font = fonts.Get(run.style, run.size);
        if (!font) {
            DrawPlaceholderRun(surface, fonts, run, ox, oy);
            continue;
        }
        SDL_Color c{Color::ToByte(run.color.r), Color::ToByte(run.color.g), Color::ToByte(run.color.b),
                    Color::ToByte(run.color.a)};
        // SDL_ttf draws a fully transparent colour opaque.
        if (c.a == 0) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), c);
        if (!glyphs) continue;
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect dst{static_cast<int>(std::lround(run.x - ox)), static_cast<int>(std::lround(run.y - oy + run.top)),
                     glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, surface, &dst);
        SDL_FreeSurface(glyphs);
    }
    std::shared_ptr<Texture> texture;
    try {
        texture = renderer.CreateTexture(surface, TextureFilter::Linear);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);

    while (entries.size() >= capacity) {
        entries.erase(order.back());
        order.pop_back();
    }
    order.push_front(key);
    Entry entry{std::move(texture), {ox, oy, static_cast<float>(w), static_cast<float>(h)}, rasterScale,
                order.begin()};
    return entries.emplace(std::move(key), std::move(entry)).first->second;
}

RectF TextRenderer::Draw(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight,
                         const Affine2& toPixels, Color tint) {
    float scale = std::sqrt(std::fabs(toPixels.Determinant()));
    if (scale <= 0.0f || style.fontSize <= 0) return {};
    // The label's own alpha is applied here, not rasterised: the texture is
    // shared by every alpha of a fade (colour tags keep theirs, being text).
    TextStyle opaque = style;
    opaque.color.a = 1.0f;
    Entry& entry = Acquire(text, opaque, boxWidth, boxHeight, scale);
    const RectF& b = entry.bounds;
    float inv = 1.0f / entry.scale;
    PointF corners[4] = {toPixels.Apply({b.x * inv, b.y * inv}), toPixels.Apply({(b.x + b.w) * inv, b.y * inv}),
                         toPixels.Apply({(b.x + b.w) * inv, (b.y + b.h) * inv}),
                         toPixels.Apply({b.x * inv, (b.y + b.h) * inv})};
    Color c{tint.r, tint.g, tint.b, tint.a * style.color.a};
    renderer.DrawQuad(entry.texture.get(), {0, 0, b.w, b.h}, corners, c);
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const PointF& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF TextRenderer::DrawInRect(std::string_view text, const TextStyle& style, const RectF& pixelRect, float scale,
                               Color tint) {
    if (scale <= 0.0f) return {};
    Affine2 toPixels{scale, 0.0f, 0.0f, scale, pixelRect.x, pixelRect.y};
    return Draw(text, style, pixelRect.w / scale, pixelRect.h / scale, toPixels, tint);
}

}  // namespace engine::render
