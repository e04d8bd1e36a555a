/*
 * Opens label fonts on demand and measures text with them. Each metric query goes through Get,
 * which returns an open face or opens one from the bytes that Bytes keeps per file. Each entry in
 * fonts has one matching key in order, and the two must change together. Even a plain metric query
 * may close another face.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/render/RenderError.h"

namespace engine::render {

FontLibrary::FontLibrary(FontSettings settings) : settings(std::move(settings)) {
    if (TTF_Init() != 0) throw RenderError(std::string("TTF_Init: ") + TTF_GetError());
}

// The faces read from the bytes in files, so they close here, before that member is destroyed, and
// before TTF_Quit shuts the library down.
FontLibrary::~FontLibrary() {
    for (auto& [key, open] : fonts) TTF_CloseFont(open.font);
    TTF_Quit();
}

const std::string& FontLibrary::PathFor(FontStyle style) const {
    return HasStyle(style, FontStyle::Bold) ? settings.boldPath : settings.regularPath;
}

const std::vector<unsigned char>* FontLibrary::Bytes(const std::string& path) {
    if (auto it = files.find(path); it != files.end()) return &it->second;
    if (missing.contains(path)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    // An empty file counts as unreadable too. Remembering the path keeps later queries from trying
    // the disk and warning again.
    if (bytes.empty()) {
        Log::Warning(fmt::format("Missing font {}: cannot be read; text is drawn as placeholder boxes", path));
        missing.insert(path);
        return nullptr;
    }
    // A std::map does not move its entries, so this pointer stays valid as more files are loaded.
    return &files.emplace(path, std::move(bytes)).first->second;
}

TTF_Font* FontLibrary::Get(FontStyle style, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    bool bold = HasStyle(style, FontStyle::Bold);
    bool italic = HasStyle(style, FontStyle::Italic);
    Key key = std::make_tuple(bold, pixelSize, italic);
    if (auto it = fonts.find(key); it != fonts.end()) {
        // splice moves the node without invalidating iterators, so the stored lru still points at
        // this key.
        order.splice(order.begin(), order, it->second.lru);
        return it->second.font;
    }
    const std::string& path = PathFor(style);
    const std::vector<unsigned char>* bytes = Bytes(path);
    if (!bytes) return nullptr;
    // SDL reads these bytes in place, so they must outlive the face. The 1 passed to
    // TTF_OpenFontRW makes SDL_ttf free rw, even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        // The bytes loaded once, so this size is not missing for good.
        Log::Warning(fmt::format("Font {} at size {} failed to open: {}", path, pixelSize, TTF_GetError()));
        return nullptr;
    }
    // Layout sums glyph advances, so drawing must not kern either.
    TTF_SetFontKerning(font, 0);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    // Runs only after the new face has opened, so a failed open costs no cached face. Making room
    // before inserting keeps the count within kMaxOpenFaces.
    while (fonts.size() >= kMaxOpenFaces) {
        auto last = fonts.find(order.back());
        TTF_CloseFont(last->second.font);
        fonts.erase(last);
        order.pop_back();
    }
    order.push_front(key);
    fonts.emplace(key, Open{font, order.begin()});
    return font;
}

float FontLibrary::GlyphAdvance(char32_t codepoint, int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    int advance = 0;
    if (!font || !TTF_GlyphIsProvided32(font, codepoint) ||
        TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
        return FallbackAdvance;
    return static_cast<float>(advance);
}

// Unlike GlyphAdvance, this does not ask whether the font has the glyph, and a failed metrics
// query counts as zero width. With no face, size 16 gives 9.6, rounded up to 10.
float FontLibrary::LayoutAdvance(char32_t codepoint, int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    if (!font) return std::ceil(pixelSize * 0.6f);
    int advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0.0f;
    return static_cast<float>(advance);
}

// Whether a glyph exists does not depend on the size, so one fixed size serves; it takes a place
// in the cache like any other.
bool FontLibrary::HasGlyph(char32_t codepoint, FontStyle style) {
    TTF_Font* font = Get(style, 16);
    return font && TTF_GlyphIsProvided32(font, codepoint);
}

int FontLibrary::LineSkip(int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    // Without a face, size 16 gives 19.2, rounded up to 20, which matches the fallback in Height.
    return font ? TTF_FontLineSkip(font) : static_cast<int>(std::ceil(pixelSize * 1.2f));
}

int FontLibrary::Ascent(int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    return font ? TTF_FontAscent(font) : pixelSize;
}

int FontLibrary::Height(int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    return font ? TTF_FontHeight(font) : static_cast<int>(std::ceil(pixelSize * 1.2f));
}

}  // namespace engine::render
