/*
 * Draws one texture over the widget's screen rectangle, taken from a camera's render target when a
 * camera is set and from the stored texture otherwise.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/FieldTable.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RawImage::DeclareFields(FieldTable& f) {
    Graphic::DeclareFields(f);
    f.Field("camera", &RawImage::source);
}

void RawImage::SetCamera(render::Camera* camera) { source = camera; }

const render::Texture* RawImage::Texture() const {
    // The camera wins even while its target is null, so the stored texture does not stand in for
    // it.
    if (render::Camera* c = source.Get()) return c->TargetTexture().get();
    return texture.get();
}

void RawImage::Draw(DrawContext& ctx) {
    const render::Texture* t = Texture();
    // Covers both a missing texture and a camera without a target yet.
    if (!t) return;
    render::RectF px = ctx.ToPixels(Rect().ScreenRect());
    const render::PointF corners[4] = {
        {px.x, px.y}, {px.x + px.w, px.y}, {px.x + px.w, px.y + px.h}, {px.x, px.y + px.h}};
    ctx.renderer.DrawQuad(t, {0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())}, corners,
                          DrawnColor(ctx));
}

}  // namespace engine::ui
