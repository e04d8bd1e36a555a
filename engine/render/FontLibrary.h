#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/render/RichText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

struct FontSettings {
    std::string regularPath = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    std::string boldPath = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
};

// Opens the label fonts once per (face, pixel size, italic). Bold uses the
// bold face; italic is synthesised by SDL_ttf. A font that cannot be opened is
// a warning (once per file) and later queries answer with fallback metrics, so
// callers draw placeholders instead of failing.
class FontLibrary {
public:
    // Advance reported for a glyph whose font or glyph is missing.
    static constexpr float FallbackAdvance = 10.0f;

    explicit FontLibrary(FontSettings settings = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // nullptr when the face is missing.
    TTF_Font* Get(FontStyle style, int pixelSize);

    // Horizontal advance of one character in pixels; FallbackAdvance when unknown.
    float GlyphAdvance(char32_t codepoint, int pixelSize, FontStyle style);
    // Advance used for layout: the glyph's, or a box of 0.6 em when the face is missing.
    float LayoutAdvance(char32_t codepoint, int pixelSize, FontStyle style);
    bool HasGlyph(char32_t codepoint, FontStyle style);
    int LineSkip(int pixelSize, FontStyle style);
    int Ascent(int pixelSize, FontStyle style);
    int Height(int pixelSize, FontStyle style);

private:
    const std::string& PathFor(FontStyle style) const;

    FontSettings settings;
    std::map<std::tuple<bool, int, bool>, TTF_Font*> fonts;
    std::set<std::string> missing;
};

}  // namespace engine::render
