#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

class FontLibrary;
class Renderer;
class Texture;

// Draws labels. Each distinct label is laid out and rasterised once into a
// texture, cached by (text, size, style, colour, box, alignment) and reused
// while it stays the same, so an unchanged label costs no texture work.
// The colour's alpha is not part of the key: fading text reuses its texture.
//
// The cache is bounded by texture bytes (and a count), dropping the least
// recently used labels, so the working set of a screen stays resident.
// A label whose size changes from one frame to the next (a growing damage
// number, a popup scaling in) is drawn from a texture it already has at
// another size, scaled, and rasterised at its exact size once the size holds
// for a second frame. Text quads that map one raster pixel to one target
// pixel are snapped to whole pixels so they stay crisp. A label larger than
// the renderer's largest texture is drawn in tiles.
class TextRenderer {
public:
    static constexpr size_t kDefaultCapacity = 16384;
    static constexpr size_t kDefaultBudgetBytes = size_t{64} << 20;

    TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t capacity = kDefaultCapacity,
                 size_t budgetBytes = kDefaultBudgetBytes);
    ~TextRenderer();

    FontLibrary& Fonts() { return fonts; }

    // Marks the start of a drawn frame (any number of calls per frame).
    void BeginFrame(int64_t frame);

    // Layout in layout units, for measuring (no texture work).
    TextLayoutResult Measure(std::string_view text, const TextStyle& style, float boxWidth = 0.0f,
                             float boxHeight = 0.0f);
    float PreferredWidth(std::string_view text, const TextStyle& style);
    float GlyphAdvance(char32_t codepoint, int size, FontStyle style);

    // Draws text laid out in a box of boxWidth x boxHeight layout units whose
    // top-left corner is the origin of toPixels (layout units -> target
    // pixels, y down). Returns the pixel-space bounding box of the text's lines.
    RectF Draw(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight, const Affine2& toPixels,
               Color tint = Color::White());
    // Screen text: the box is a pixel rectangle; scale = pixels per layout unit.
    RectF DrawInRect(std::string_view text, const TextStyle& style, const RectF& pixelRect, float scale,
                     Color tint = Color::White());

    size_t CachedLabels() const { return entries.size(); }
    size_t CachedBytes() const { return bytes; }

private:
    struct Tile {
        std::shared_ptr<Texture> texture;
        RectF part;  // raster pixels within the label's bounds
    };
    struct Entry;
    // The cached sizes of one text whose texture can stand in for another
    // size, and the sizes asked for in the last two frames.
    struct Family {
        std::map<int, Entry*> sizes;  // pixel size -> entry (entries keep their place in the map)
        int entries = 0;              // cached entries of the family; it goes with the last
        int64_t frame = -1;
        std::vector<int> thisFrame, lastFrame;
    };
    struct Entry {
        std::vector<Tile> tiles;
        RectF bounds;  // in raster pixels, relative to the box's corner
        float rasterScale;
        int fontSize;
        int pixelSize;
        size_t bytes;
        std::string familyKey;
        Family* family;  // lives while the entry does
        std::list<std::string>::iterator lru;
    };

    Entry& Acquire(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight, float scale);
    Entry& Rasterise(std::string key, std::string family, std::string_view text, const TextStyle& style, float boxWidth,
                     float boxHeight, float rasterScale, int pixelSize);
    void Evict();

    Renderer& renderer;
    FontLibrary& fonts;
    size_t capacity;
    size_t budget;
    size_t bytes = 0;
    int64_t frame = 0;
    std::unordered_map<std::string, Entry> entries;
    std::unordered_map<std::string, Family> families;
    std::list<std::string> order;  // most recently used first
};

}  // namespace engine::render
