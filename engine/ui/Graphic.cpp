/*
 * Holds what drawables share: a rectangle ensured at creation, an opacity fade advanced in Tick,
 * and drawing that contains its own errors.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderJson.h"
#include "engine/ui/RectTransform.h"

#include <exception>

#include <fmt/format.h>

namespace engine::ui {

void Graphic::DeclareFields(FieldTable& f) {
    f.Field("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::OnCreate() {
    // Rect() dereferences the component without a check, so it must exist from creation on.
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::Rect() const { return *GetGameObject().GetComponent<RectTransform>(); }

bool Graphic::IsHit(Vector2 screen) { return Rect().ContainsScreenPoint(screen); }

void Graphic::SetRendererAlpha(float a) {
    // Without this, the next Tick would overwrite the new value with the fade's.
    fade.Cancel();
    rendererAlpha = a;
}

void Graphic::CrossFadeAlpha(float alpha, float duration) { fade.Start(rendererAlpha, alpha, duration); }

void Graphic::Tick() {
    if (fade.Running()) rendererAlpha = fade.Step(GetTime().DeltaTime());
}

void Graphic::DrawGuarded(DrawContext& context) {
    try {
        Draw(context);
        // A successful draw rearms the log for the next failure.
        drawFailing = false;
    } catch (const std::exception& e) {
        if (!drawFailing) Log::Error(fmt::format("{} failed to draw: {}", GetGameObject().Name(), e.what()));
        drawFailing = true;
    }
}

render::Color Graphic::DrawnColor(const DrawContext& context) const {
    render::Color c = color * tint;
    // Opacities multiply: with a white tint, 0.5 in each of the three gives 0.125.
    c.a *= rendererAlpha * context.alpha;
    return c;
}

}  // namespace engine::ui
