#include "engine/render/TextLabel.h"

#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

namespace {

Graphics* GraphicsOf(const Component& c) {
    RenderWorld* world = c.GetScene().FindService<RenderWorld>();
    return world ? &world->GetGraphics() : nullptr;
}

}  // namespace

float TextLabel::PreferredWidth() const {
    Graphics* g = GraphicsOf(*this);
    return g ? g->Text().PreferredWidth(text, style) : 0.0f;
}

float TextLabel::GlyphAdvance(char32_t character) const {
    Graphics* g = GraphicsOf(*this);
    return g ? g->Fonts().GlyphAdvance(character, style.fontSize, style.style) : FontLibrary::FallbackAdvance;
}

Affine2 TextLabel::BoxToLocal() const {
    // The anchor point of the box sits at the origin.
    int anchor = static_cast<int>(style.alignment);
    float ax = (anchor % 3) * 0.5f * boxSize.x;
    float ay = (anchor / 3) * 0.5f * boxSize.y;
    float k = 1.0f / TextPixelsPerUnit;
    return {k, 0.0f, 0.0f, -k, -ax * k, ay * k};
}

void TextLabel::Draw(DrawContext& context) {
    if (text.empty()) return;
    context.graphics.Text().Draw(text, style, boxSize.x, boxSize.y,
                                 context.worldToPixels * WorldMatrix2D() * BoxToLocal());
}

}  // namespace engine::render
