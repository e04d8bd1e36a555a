#pragma once

#include "engine/render/Geometry.h"

#include "engine/ui/Rect.h"

namespace engine::render {
class Renderer;
class TextRenderer;
}  // namespace engine::render

namespace engine::ui {

// What a widget draws with: the renderer, the label drawer, the conversion
// from screen space (y up) to target pixels (y down), the canvas scale and
// the opacity of the enclosing groups.
struct DrawContext {
    render::Renderer& renderer;
    render::TextRenderer& text;
    int screenHeight = 0;
    float scale = 1.0f;
    float alpha = 1.0f;

    render::RectF ToPixels(const Rect& r) const {
        return {r.x, static_cast<float>(screenHeight) - r.YMax(), r.width, r.height};
    }
    render::PointF ToPixels(Vector2 p) const { return {p.x, static_cast<float>(screenHeight) - p.y}; }
};

}  // namespace engine::ui
