#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"

namespace engine::render {

namespace {

// Everything but the size: texts of one family stand in for each other,
// scaled. A box or best fit makes the layout depend on the font size, so the
// font size joins the family then; only the scale may change.
template <size_t N>
void AppendValues(std::string& key, const std::array<int64_t, N>& values) {
    // An int64_t array has no padding, so equal values give equal bytes and the key compares
    // reliably.
    key.append(reinterpret_cast<const char*>(values.data()), sizeof(values));
}

// Built for every label drawn, every frame: the values go in as bytes.
std::string FamilyKey(std::string_view text, const TextStyle& s, float w, float h) {
    // Box sizes are rounded to eighths of a unit, so widths 100 and 100.05 both store 800 and
    // share a label. Alpha is left out of the colour. The values after the text have a fixed
    // length, so two different texts cannot run into the same key.
    std::string key;
    key.reserve(text.size() + 1 + 16 * sizeof(int64_t) + 1 + 2 * sizeof(int64_t));
    key.append(text);
    key += '\x1f';
    // With no box and no best fit the size slot holds 0, which puts a text at 60 and at 30 in one
    // family.
    bool sizeShapesLayout = s.bestFit || w != 0.0f || h != 0.0f;
    AppendValues(
        key, std::array<int64_t, 16>{
                 sizeShapesLayout ? s.fontSize : 0, static_cast<int64_t>(s.style), Color::ToByte(s.color.r),
                 Color::ToByte(s.color.g), Color::ToByte(s.color.b), static_cast<int64_t>(s.alignment), s.richText,
                 s.wrap, s.bestFit, s.bestFitMin, s.bestFitMax, std::lround(s.lineSpacing * 1000), std::lround(w * 8),
                 std::lround(h * 8), static_cast<int64_t>(s.underlineBegin), static_cast<int64_t>(s.underlineEnd)});
    return key;
}

// Maps one raster pixel to one target pixel without turning.
bool PixelExact(const PointF (&c)[4], const RectF& b) {
    // Corners run top left, top right, bottom right, bottom left. The differences are signed, so a
    // mirrored quad fails the test as well as a turned or scaled one.
    return c[0].y == c[1].y && c[0].x == c[3].x && std::fabs((c[1].x - c[0].x) - b.w) < 0.01f &&
           std::fabs((c[3].y - c[0].y) - b.h) < 0.01f;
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
        // Spaces draw no box but still advance, so the boxes keep the spacing of the layout.
        x += adv;
    }
}

}  // namespace

// A capacity of 0 becomes 1, since Draw needs the entry it has just made. The renderer and fonts
// are held by reference and must outlive this object.
TextRenderer::TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t capacity, size_t budgetBytes)
    : renderer(renderer), fonts(fonts), capacity(std::max<size_t>(capacity, 1)), budget(budgetBytes) {}

TextRenderer::~TextRenderer() = default;

// Numbers must go up by one per drawn frame: after a gap a family forgets its last sizes, and a
// new size is then rasterised at once instead of being scaled.
void TextRenderer::BeginFrame(int64_t newFrame) { frame = newFrame; }

TextLayoutResult TextRenderer::Measure(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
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
    // Size 20 at scale 1.33 gives 26.6, so 27 pixels and a raster scale of 1.35.
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize * scale)));
    // Rasterise at whole pixel sizes; the quad absorbs the rest of the scale.
    float rasterScale = static_cast<float>(pixelSize) / static_cast<float>(std::max(1, style.fontSize));
    std::string family = FamilyKey(text, style, boxWidth, boxHeight);
    std::string key = family;
    key += '\x1e';
    AppendValues(key, std::array<int64_t, 2>{style.fontSize, pixelSize});

    auto it = entries.find(key);
    // On a miss this may create the family before it has any entry; Rasterise then finds it under
    // the same key and counts the new entry.
    Family& fam = it != entries.end() ? *it->second.family : families[family];
    // Runs at a family's first request in a frame: what was asked in the previous frame becomes
    // lastFrame. If the family was not drawn then, the history is dropped and the label counts as
    // new.
    if (fam.frame != frame) {
        if (fam.frame == frame - 1)
            fam.lastFrame.swap(fam.thisFrame);
        else
            fam.lastFrame.clear();
        fam.thisFrame.clear();
        fam.frame = frame;
    }
    // Size 60 in one frame and 59 in the next: lastFrame holds only 60, so 59 is changing and
    // borrows. If 59 is asked again a frame later it is found in lastFrame and gets its own
    // texture.
    bool askedLastFrame = std::find(fam.lastFrame.begin(), fam.lastFrame.end(), pixelSize) != fam.lastFrame.end();
    bool changing = !fam.lastFrame.empty() && !askedLastFrame;
    if (std::find(fam.thisFrame.begin(), fam.thisFrame.end(), pixelSize) == fam.thisFrame.end())
        fam.thisFrame.push_back(pixelSize);

    Entry* found = it != entries.end() ? &it->second : nullptr;
    // Mid-animation: the largest size held stands in, scaled.
    if (!found && changing && !fam.sizes.empty()) found = fam.sizes.rbegin()->second;
    if (found) {
        // splice moves the list node without invalidating iterators, so the entry's lru stays
        // correct.
        order.splice(order.begin(), order, found->lru);
        return *found;
    }
    return Rasterise(std::move(key), std::move(family), text, style, boxWidth, boxHeight, rasterScale, pixelSize);
}

TextRenderer::Entry& TextRenderer::Rasterise(std::string key, std::string family, std::string_view text,
                                             const TextStyle& style, float boxWidth, float boxHeight, float rasterScale,
                                             int pixelSize) {
    TextLayoutResult layout = TextLayout::Layout(fonts, text, style, boxWidth, boxHeight, rasterScale);
    RectF bounds = layout.bounds;
    // The origin is floored, so the text can start part of a pixel in; the spare columns keep its
    // right end. With x = -10.5 and width 21 the text ends 21.5 pixels from the origin, within the
    // 23 made here.
    int w = std::max(1, static_cast<int>(std::ceil(bounds.w)) + 2);
    int h = std::max(1, static_cast<int>(std::ceil(bounds.h)));
    float ox = std::floor(bounds.x), oy = std::floor(bounds.y);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw RenderError(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> owned(surface, SDL_FreeSurface);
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
        int ascent = TTF_FontAscent(font);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), c);
        if (!glyphs) continue;
        // Copies colour and alpha as they are. Blending onto the clear surface would multiply the
        // colour by its alpha here and again when drawn: white at half alpha would end near 64
        // instead of 128.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect dst{static_cast<int>(std::lround(run.x - ox)), static_cast<int>(std::lround(run.y - oy + run.top)),
                     glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, surface, &dst);
        SDL_FreeSurface(glyphs);
        if (run.underline) {
            int thickness = std::max(1, run.size / 16);
            SDL_Rect line{static_cast<int>(std::lround(run.x - ox)),
                          static_cast<int>(std::lround(run.y - oy + run.top)) + ascent + thickness,
                          std::max(1, static_cast<int>(std::lround(run.width))), thickness};
            SDL_FillRect(surface, &line, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
        }
    }

    // Textures have a largest size; a longer label goes up in tiles.
    int limit = renderer.MaxTextureSize();
    if (w > limit || h > limit)
        Log::Warning(
            fmt::format("A label of {} x {} pixels is above the largest texture ({}); drawn in tiles", w, h, limit));
    std::vector<Tile> tiles;
    if (w <= limit && h <= limit) {
        tiles.push_back({renderer.CreateTexture(surface, TextureFilter::Linear),
                         {0, 0, static_cast<float>(w), static_cast<float>(h)}});
    } else {
        // Tiles must keep the alpha unchanged too, for the same reason as the glyphs.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        for (int ty = 0; ty < h; ty += limit) {
            for (int tx = 0; tx < w; tx += limit) {
                // The last tile in a row or column takes what is left: 2500 pixels at a limit of
                // 1024 give 1024, 1024 and 452.
                SDL_Rect part{tx, ty, std::min(limit, w - tx), std::min(limit, h - ty)};
                std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> piece(
                    SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
                if (!piece) throw RenderError(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
                SDL_BlitSurface(surface, &part, piece.get(), nullptr);
                tiles.push_back({renderer.CreateTexture(piece.get(), TextureFilter::Linear),
                                 {static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
                                  static_cast<float>(part.h)}});
            }
        }
    }

    // Four bytes per pixel: a 300 x 40 label counts 48,000. The entries, order and bytes are
    // untouched until all textures exist, so a throw above leaves them consistent.
    size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    auto fam = families.try_emplace(std::move(family)).first;
    ++fam->second.entries;
    // Must come before the entry is built, which stores order.begin() as its own place in the
    // list.
    order.push_front(key);
    Entry entry{std::move(tiles), {ox, oy, static_cast<float>(w), static_cast<float>(h)},
                rasterScale,      style.fontSize,
                pixelSize,        size,
                fam->first,       &fam->second,
                order.begin()};
    bytes += size;
    Entry& placed = entries.emplace(std::move(key), std::move(entry)).first->second;
    // Node addresses in an unordered_map survive rehashing, so this pointer and the entry's family
    // pointer hold until erased. Size 30 at scale 1 and size 60 at scale 0.5 both land on 30
    // pixels; the later one takes the slot.
    fam->second.sizes[pixelSize] = &placed;
    Evict();
    return placed;
}

// Drops labels from the back of order until count and bytes both fit. A single label larger than
// the budget is kept, so the reference Rasterise returns stays valid.
void TextRenderer::Evict() {
    // The label just made (first in order) always stays.
    while (entries.size() > 1 && (entries.size() > capacity || bytes > budget)) {
        auto it = entries.find(order.back());
        bytes -= it->second.bytes;
        Family& fam = *it->second.family;
        // Another size of a text may have taken this pixel size over.
        auto size = fam.sizes.find(it->second.pixelSize);
        if (size != fam.sizes.end() && size->second == &it->second) fam.sizes.erase(size);
        // The family key is read from the entry, so the family goes before the entry does; fam
        // must not be used after this.
        if (--fam.entries == 0) families.erase(it->second.familyKey);
        entries.erase(it);
        order.pop_back();
    }
}

RectF TextRenderer::Draw(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight,
                         const Affine2& toPixels, Color tint) {
    // Square root of the area scale: rotation leaves it alone, and stretching by 2 and 0.5 gives
    // 1. A transform that flattens the text to no area draws nothing and returns an empty
    // rectangle.
    float scale = std::sqrt(std::fabs(toPixels.Determinant()));
    if (scale <= 0.0f || style.fontSize <= 0) return {};
    // The label's own alpha is applied here, not rasterised: the texture is
    // shared by every alpha of a fade (colour tags keep theirs, being text).
    TextStyle opaque = style;
    opaque.color.a = 1.0f;
    Entry& entry = Acquire(text, opaque, boxWidth, boxHeight, scale);
    // Raster pixels -> layout units of this style (a stand-in of another size scales).
    float inv = static_cast<float>(style.fontSize) / (entry.rasterScale * static_cast<float>(entry.fontSize));
    Color c{tint.r, tint.g, tint.b, tint.a * style.color.a};
    auto place = [&](const RectF& r, PointF(&out)[4]) {
        float x0 = entry.bounds.x + r.x, y0 = entry.bounds.y + r.y;
        out[0] = toPixels.Apply({x0 * inv, y0 * inv});
        out[1] = toPixels.Apply({(x0 + r.w) * inv, y0 * inv});
        out[2] = toPixels.Apply({(x0 + r.w) * inv, (y0 + r.h) * inv});
        out[3] = toPixels.Apply({x0 * inv, (y0 + r.h) * inv});
        // A half-pixel position would spread every stem over two pixels.
        if (PixelExact(out, r)) {
            // The whole quad moves by one offset, which keeps its size. Halves go to the even
            // pixel in the default rounding mode: 20.5 becomes 20.
            float dx = std::nearbyint(out[0].x) - out[0].x, dy = std::nearbyint(out[0].y) - out[0].y;
            for (PointF& p : out) p = {p.x + dx, p.y + dy};
        }
    };
    PointF corners[4];
    for (const Tile& tile : entry.tiles) {
        place(tile.part, corners);
        renderer.DrawQuad(tile.texture.get(), {0, 0, tile.part.w, tile.part.h}, corners, c);
    }
    // Measured over the whole label rather than per tile; taking the extremes of the four corners
    // also covers a turned label.
    place({0, 0, entry.bounds.w, entry.bounds.h}, corners);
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
    // Also guards the divisions below, which turn the pixel box into layout units: 400 pixels at
    // scale 2 are a box 200 wide.
    if (scale <= 0.0f) return {};
    Affine2 toPixels{scale, 0.0f, 0.0f, scale, pixelRect.x, pixelRect.y};
    return Draw(text, style, pixelRect.w / scale, pixelRect.h / scale, toPixels, tint);
}

}  // namespace engine::render
