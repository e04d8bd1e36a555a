#pragma once

#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine::render {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

// Geometry of a sprite in its local space: units, y up, origin at the pivot.
// Simple stretches the sprite over the drawn size; Sliced keeps the borders
// at their size (border pixels / pixels per unit) and stretches the middle,
// shrinking borders that do not fit; Tiled repeats the whole sprite at its own size from the bottom-left
// corner, cutting the last row and column.
class SpriteMesh {
public:
    static void Build(const Sprite& sprite, SpriteDrawMode mode, float width, float height,
                      std::vector<Vertex>& vertices, std::vector<int>& indices);

    // Draws the sprite with localToPixels mapping its local space to target
    // pixels. A placeholder sprite draws as a magenta quad.
    static void Draw(Renderer& renderer, const Sprite& sprite, SpriteDrawMode mode, float width, float height,
                     const Affine2& localToPixels, Color tint);

    // Screen drawing: the sprite fills a pixel rectangle (y down). For Sliced
    // and Tiled, unitScale = target pixels per sprite pixel (borders and tiles
    // scale with it).
    static void DrawInRect(Renderer& renderer, const Sprite& sprite, SpriteDrawMode mode, const RectF& pixelRect,
                           Color tint, float unitScale = 1.0f);
};

}  // namespace engine::render
