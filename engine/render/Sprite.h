#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Geometry.h"

namespace engine::render {

class Texture;

// Borders of a 9-slice sprite in its own pixels.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A region of a texture with a pivot and a scale into world units.
struct Sprite {
    std::string name;
    // null for a placeholder, which draws as a magenta quad of its size.
    std::shared_ptr<Texture> texture;
    // Texture pixels, origin top left.
    RectF rect;
    // Normalised: (0, 0) bottom left, (1, 1) top right.
    PointF pivot{0.5f, 0.5f};
    float pixelsPerUnit = 16.0f;
    SpriteBorder border;
    bool placeholder = false;

    // Size in world units.
    float Width() const { return rect.w / pixelsPerUnit; }
    float Height() const { return rect.h / pixelsPerUnit; }
};

// Ordered frames, as animations index them.
struct SpriteList {
    std::string name;
    std::vector<std::shared_ptr<const Sprite>> sprites;

    size_t Count() const { return sprites.size(); }
    // null when i is outside the list.
    std::shared_ptr<const Sprite> At(int i) const {
        return i >= 0 && static_cast<size_t>(i) < sprites.size() ? sprites[i] : nullptr;
    }
};

}  // namespace engine::render
