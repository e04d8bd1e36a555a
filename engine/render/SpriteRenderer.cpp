/*
 * Stores a sprite reference as a path and draws it as a mesh. Loading fields touches no graphics;
 * the first draw resolves the path through the sprite library and keeps the pointer, so later
 * draws skip the lookup.
 */
#include "engine/render/SpriteRenderer.h"

#include <stdexcept>

#include "engine/core/FieldTable.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderJson.h"

namespace engine::render {

void SpriteRenderer::DeclareFields(FieldTable& fields) {
    Drawable::DeclareFields(fields);
    fields.Custom<SpriteRenderer>(
        "sprite",
        [](SpriteRenderer& r, const nlohmann::json& j) {
            if (!j.is_null() && !j.is_string())
                throw std::invalid_argument("a sprite must be a reference \"Sheet/Path#frame\" or null, not " +
                                            j.dump());
            r.spritePath = j.is_null() ? std::string() : j.get<std::string>();
            // Draw resolves the path only while this pointer is null, so without the reset a new
            // path would keep showing the old sprite.
            r.sprite = nullptr;
        },
        [](const SpriteRenderer& r) {
            return r.spritePath.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.spritePath);
        });
    fields.Field("color", &SpriteRenderer::color);
    fields.Field("drawMode", &SpriteRenderer::drawMode);
    fields.Field("size", &SpriteRenderer::size);
}

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite && !spritePath.empty()) sprite = context.graphics.Sprites().Get(spritePath);
    if (!sprite) return;
    // Simple ignores the size field: a sprite 32 pixels wide at 16 pixels per unit is drawn 2
    // units wide.
    float w = drawMode == SpriteDrawMode::Simple ? sprite->Width() : size.x;
    float h = drawMode == SpriteDrawMode::Simple ? sprite->Height() : size.y;
    SpriteMesh::Draw(context.graphics.GetRenderer(), *sprite, drawMode, w, h, context.worldToPixels * WorldMatrix2D(),
                     color);
}

}  // namespace engine::render
