#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Geometry.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

class FontLibrary;
class Renderer;
class Texture;

// Draws labels. Each distinct label is laid out and rasterised once into a
// texture, cached by (text, pixel size, style, colour, box, alignment) and
// reused while it stays the same, so an unchanged label costs no texture work.
// The colour's alpha is not part of the key: fading text reuses its texture.
class TextRenderer {
public:
    TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t capacity = 1024);
    ~TextRenderer();

    FontLibrary& Fonts() { return fonts; }

    // Layout in layout units, for measuring (no texture work).
    TextLayoutResult Measure(std::string_view text, const TextStyle& style, float boxWidth = 0.0f,
                             float boxHeight = 0.0f);
    float PreferredWidth(std::string_view text, const TextStyle& style);
    float GlyphAdvance(char32_t codepoint, int size, FontStyle style);

    // Draws text laid out in a box of boxWidth x boxHeight layout units whose
    // top-left corner is the origin of toPixels (layout units -> target
    // pixels, y down). Returns the pixel-space bounding box of the text's lines.
    RectF Draw(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight,
               const Affine2& toPixels, Color tint = Color::White());
    // Screen text: the box is a pixel rectangle; scale = pixels per layout unit.
    RectF DrawInRect(std::string_view text, const TextStyle& style, const RectF& pixelRect, float scale,
                     Color tint = Color::White());

    size_t CachedLabels() const { return entries.size(); }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        RectF bounds;  // in raster pixels, relative to the box's corner
        float scale;
        std::list<std::string>::iterator lru;
    };

    Entry& Acquire(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight, float scale);

    Renderer& renderer;
    FontLibrary& fonts;
    size_t capacity;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order;  // most recently used first
};

}  // namespace engine::render
