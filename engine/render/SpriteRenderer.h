#pragma once

#include <memory>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMesh.h"

namespace engine::render {

// Draws one sprite at its object's placement. Changing the sprite (animation)
// or the colour costs no texture work.
class SpriteRenderer : public Drawable {
public:
    // Drawn when set; otherwise spritePath ("Sheet/Path#frame") is resolved
    // through the sprite library on first draw (a missing one is the magenta
    // placeholder). Neither: nothing is drawn.
    std::shared_ptr<const Sprite> sprite;
    std::string spritePath;
    // May leave 0..1 while animating; clamped when drawn.
    Color color = Color::White();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size for Sliced and Tiled; Simple uses the sprite's own size.
    Vector2 size{1.0f, 1.0f};

    // Authored: the drawable's fields, "sprite" (the spritePath reference, null
    // for none), "color", "drawMode" and "size". A copy keeps the path, not a
    // sprite set in code.
    static void DeclareFields(FieldTable& fields);

    void Draw(DrawContext& context) override;
};

}  // namespace engine::render
