#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderError.h"

namespace engine::render {

FontLibrary::FontLibrary(FontSettings settings) : settings(std::move(settings)) {
    if (TTF_Init() != 0) throw RenderError(std::string("TTF_Init: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

const std::string& FontLibrary::PathFor(FontStyle style) const {
    return HasStyle(style, FontStyle::Bold) ? settings.boldPath : settings.regularPath;
}

TTF_Font* FontLibrary::Get(FontStyle style, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    bool bold = HasStyle(style, FontStyle::Bold);
    bool italic = HasStyle(style, FontStyle::Italic);
    auto key = std::make_tuple(bold, pixelSize, italic);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = PathFor(style);
    TTF_Font* font = nullptr;
    if (!missing.contains(path)) {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) {
            Log::Warning(fmt::format("Missing font {}: {}; text is drawn as placeholder boxes", path, TTF_GetError()));
            missing.insert(path);
        } else {
            // Layout sums glyph advances, so drawing must not kern either.
            TTF_SetFontKerning(font, 0);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
        }
    }
    fonts[key] = font;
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

float FontLibrary::LayoutAdvance(char32_t codepoint, int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
    if (!font) return std::ceil(pixelSize * 0.6f);
    int advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0.0f;
    return static_cast<float>(advance);
}

bool FontLibrary::HasGlyph(char32_t codepoint, FontStyle style) {
    TTF_Font* font = Get(style, 16);
    return font && TTF_GlyphIsProvided32(font, codepoint);
}

int FontLibrary::LineSkip(int pixelSize, FontStyle style) {
    TTF_Font* font = Get(style, pixelSize);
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
