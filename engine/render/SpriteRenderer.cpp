#include "engine/render/SpriteRenderer.h"

#include "engine/render/Graphics.h"

namespace engine::render {

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite && !spritePath.empty()) sprite = context.graphics.Sprites().Get(spritePath);
    if (!sprite) return;
    float w = drawMode == SpriteDrawMode::Simple ? sprite->Width() : size.x;
    float h = drawMode == SpriteDrawMode::Simple ? sprite->Height() : size.y;
    SpriteMesh::Draw(context.graphics.GetRenderer(), *sprite, drawMode, w, h,
                     context.worldToPixels * WorldMatrix2D(), color);
}

}  // namespace engine::render
