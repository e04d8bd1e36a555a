#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/RichText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

struct FontSettings {
    std::string regularPath = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    std::string boldPath = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
};

// The label fonts per (face, pixel size, italic). Each font file is read
// into memory once and every size opens from those bytes, so sizes cost no
// file handles; at most kMaxOpenFaces sizes stay open, the least recently
// used closing first (chat size tags can ask for any size). Bold uses the
// bold face; italic is synthesised by SDL_ttf. A file that cannot be read is
// a warning (once per file) and later queries answer with fallback metrics,
// so callers draw placeholders instead of failing. A face that fails to open
// from bytes that did load is retried at the next query.
class FontLibrary {
public:
    // Advance reported for a glyph whose font or glyph is missing.
    static constexpr float FallbackAdvance = 10.0f;
    static constexpr size_t kMaxOpenFaces = 48;

    explicit FontLibrary(FontSettings settings = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // nullptr when the face is missing. Valid until the next call that opens
    // another size: use it at once.
    TTF_Font* Get(FontStyle style, int pixelSize);
    size_t OpenFaces() const { return fonts.size(); }

    // Horizontal advance of one character in pixels; FallbackAdvance when unknown.
    float GlyphAdvance(char32_t codepoint, int pixelSize, FontStyle style);
    // Advance used for layout: the glyph's, or a box of 0.6 em when the face is missing.
    float LayoutAdvance(char32_t codepoint, int pixelSize, FontStyle style);
    bool HasGlyph(char32_t codepoint, FontStyle style);
    int LineSkip(int pixelSize, FontStyle style);
    int Ascent(int pixelSize, FontStyle style);
    int Height(int pixelSize, FontStyle style);

private:
    using Key = std::tuple<bool, int, bool>;
    struct Open {
        TTF_Font* font;
        std::list<Key>::iterator lru;
    };

    const std::string& PathFor(FontStyle style) const;
    // The file's bytes, read on first use; nullptr when it cannot be read.
    const std::vector<unsigned char>* Bytes(const std::string& path);

    FontSettings settings;
    std::map<std::string, std::vector<unsigned char>> files;
    std::map<Key, Open> fonts;
    std::list<Key> order;  // most recently used first
    std::set<std::string> missing;
};

}  // namespace engine::render
