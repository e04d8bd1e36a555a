/*
 * Builds the triangles of a sprite and hands them to the renderer. Build works in local units
 * around the pivot and appends quads with texture coordinates; Draw moves their positions to
 * pixels with a matrix and draws them in one call. DrawInRect works out the local size and matrix
 * that fit a pixel rectangle, then goes through Draw.
 */
#include "engine/render/SpriteMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine::render {

namespace {

void AddQuad(std::vector<Vertex>& v, std::vector<int>& idx, float x0, float y0, float x1, float y1, float u0, float v0,
             float u1, float v1) {
    // Indices count from the vertices already there, so several quads can share the buffers.
    int base = static_cast<int>(v.size());
    // Local y is up; texture v grows downwards: the top edge (y1) takes v0.
    v.push_back({{x0, y1}, u0, v0});
    v.push_back({{x1, y1}, u1, v0});
    v.push_back({{x1, y0}, u1, v1});
    v.push_back({{x0, y0}, u0, v1});
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
}

}  // namespace

void SpriteMesh::Build(const Sprite& sprite, SpriteDrawMode mode, float width, float height,
                       std::vector<Vertex>& vertices, std::vector<int>& indices) {
    float tw = sprite.texture ? static_cast<float>(sprite.texture->Width()) : sprite.rect.w;
    float th = sprite.texture ? static_cast<float>(sprite.texture->Height()) : sprite.rect.h;
    // With no texture to measure, the rect's far edges serve as its size, which puts u1 and
    // vBottom at 1.
    if (sprite.placeholder || !sprite.texture) {
        tw = sprite.rect.x + sprite.rect.w;
        th = sprite.rect.y + sprite.rect.h;
    }
    float u0 = sprite.rect.x / tw, u1 = (sprite.rect.x + sprite.rect.w) / tw;
    float vTop = sprite.rect.y / th, vBottom = (sprite.rect.y + sprite.rect.h) / th;
    // A 2 by 3 unit sprite with pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 3.
    float x0 = -sprite.pivot.x * width, y0 = -sprite.pivot.y * height;
    float x1 = x0 + width, y1 = y0 + height;

    if (mode == SpriteDrawMode::Sliced && !sprite.border.IsZero()) {
        float ppu = sprite.pixelsPerUnit;
        float l = sprite.border.left / ppu, r = sprite.border.right / ppu;
        float b = sprite.border.bottom / ppu, t = sprite.border.top / ppu;
        // Borders of 0.25 on both sides of a width of 0.25 give k = 0.5, so each becomes 0.125 and
        // the middle column has no width.
        if (l + r > width && l + r > 0) {
            float k = width / (l + r);
            l *= k;
            r *= k;
        }
        if (b + t > height && b + t > 0) {
            float k = height / (b + t);
            b *= k;
            t *= k;
        }
        float xs[4] = {x0, x0 + l, x1 - r, x1};
        float ys[4] = {y0, y0 + b, y1 - t, y1};
        // Texture cuts use the full borders even when l and r were shrunk, so a narrow sprite
        // squeezes its borders instead of cropping them.
        float us[4] = {u0, u0 + sprite.border.left / tw, u1 - sprite.border.right / tw, u1};
        float vs[4] = {vBottom, vBottom - sprite.border.bottom / th, vTop + sprite.border.top / th, vTop};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
                AddQuad(vertices, indices, xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row + 1],
                        us[col + 1], vs[row]);
            }
        return;
    }
    if (mode == SpriteDrawMode::Tiled) {
        float tileW = sprite.Width(), tileH = sprite.Height();
        if (tileW > 0.0f && tileH > 0.0f && width > 0.0f && height > 0.0f) {
            // Width 2.5 with tiles of 1 gives 3 columns. The small subtraction stops a rounding
            // error, such as 2.00001, from adding a sliver of a tile.
            int cols = static_cast<int>(std::ceil(width / tileW - 1e-4f));
            int rows = static_cast<int>(std::ceil(height / tileH - 1e-4f));
            // Guard against absurd tile counts from tiny sprites.
            if (static_cast<long>(cols) * rows <= 65536) {
                for (int ry = 0; ry < rows; ++ry)
                    for (int cx = 0; cx < cols; ++cx) {
                        float ax = x0 + cx * tileW, ay = y0 + ry * tileH;
                        float bx = std::min(ax + tileW, x1), by = std::min(ay + tileH, y1);
                        // The last column in that example is 0.5 wide, so fu = 0.5 and it shows
                        // the left half of the tile. A cut top row likewise keeps the tile's
                        // bottom part.
                        float fu = (bx - ax) / tileW, fv = (by - ay) / tileH;
                        AddQuad(vertices, indices, ax, ay, bx, by, u0, vBottom - (vBottom - vTop) * fv,
                                u0 + (u1 - u0) * fu, vBottom);
                    }
                return;
            }
        }
    }
    // Also reached by Sliced without borders and by Tiled with too many tiles or a size that is
    // not positive.
    AddQuad(vertices, indices, x0, y0, x1, y1, u0, vTop, u1, vBottom);
}

void SpriteMesh::Draw(Renderer& renderer, const Sprite& sprite, SpriteDrawMode mode, float width, float height,
                      const Affine2& localToPixels, Color tint) {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    Build(sprite, mode, width, height, vertices, indices);
    for (Vertex& v : vertices) v.position = localToPixels.Apply(v.position);
    if (sprite.placeholder || !sprite.texture)
        renderer.DrawGeometry(nullptr, vertices, indices, Color::Magenta() * Color{1, 1, 1, tint.a});
    else
        renderer.DrawGeometry(sprite.texture.get(), vertices, indices, tint);
}

void SpriteMesh::DrawInRect(Renderer& renderer, const Sprite& sprite, SpriteDrawMode mode, const RectF& pixelRect,
                            Color tint, float unitScale) {
    // Local units -> pixels: one unit is pixelsPerUnit sprite pixels, each unitScale target pixels.
    float k = sprite.pixelsPerUnit * unitScale;
    if (k <= 0.0f) return;
    float w = pixelRect.w / k, h = pixelRect.h / k;
    // -k turns y up into y down, and the last two values put the pivot in place: for y 100, height
    // 100 and pivot.y 0.5 it lands at 150.
    Affine2 toPixels{k,
                     0.0f,
                     0.0f,
                     -k,
                     pixelRect.x + sprite.pivot.x * pixelRect.w,
                     pixelRect.y + (1.0f - sprite.pivot.y) * pixelRect.h};
    Draw(renderer, sprite, mode, w, h, toPixels, tint);
}

}  // namespace engine::render
