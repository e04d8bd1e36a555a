#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

class FontLibrary;

// One run placed in the box: its line's top left and size in layout pixels,
// relative to the box's top left corner (y down).
struct PlacedRun {
    std::string text;
    Color color;
    FontStyle style = FontStyle::Normal;
    int size = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float lineHeight = 0.0f;
    // Offset from the line top to where this run's font box starts (baseline alignment).
    float top = 0.0f;
    bool underline = false;
};

struct TextLayoutResult {
    std::vector<PlacedRun> runs;
    // Union of the lines' boxes, relative to the box's top left.
    RectF bounds;
    // Base size used (differs from the style's under best fit).
    int fontSize = 0;
    int lineCount = 0;
    // Widest line without wrapping.
    float preferredWidth = 0.0f;
};

// Lays marked-up text out in a box of the given size. A box width of 0 never
// wraps and aligns around x = 0; a height of 0 aligns around y = 0. Lines break
// at "\n", and when wrapping at spaces; only a word wider than the box breaks
// between characters, and closing punctuation never starts a line.
class TextLayout {
public:
    // scale multiplies every size (pixels per layout unit when rasterising).
    static TextLayoutResult Layout(FontLibrary& fonts, std::string_view text, const TextStyle& style, float boxWidth,
                                   float boxHeight, float scale = 1.0f);
    static float PreferredWidth(FontLibrary& fonts, std::string_view text, const TextStyle& style);
};

}  // namespace engine::render
