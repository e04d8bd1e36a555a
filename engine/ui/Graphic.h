#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/AlphaTween.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/LayoutSource.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

class RectTransform;

// Something a widget draws in its rectangle. The drawn colour is the colour
// times the tint a selectable sets for its state (normal, highlighted,
// pressed, disabled), times the opacity of the groups above. A graphic with
// pointer target on catches pointers over its rectangle.
class Graphic : public Component, public LayoutSource {
public:
    static void DeclareFields(FieldTable& fields);

    render::Color GetColor() const { return color; }
    void SetColor(render::Color c) { color = c; }
    // Keeps red, green and blue.
    void SetAlpha(float a) { color.a = a; }
    render::Color Tint() const { return tint; }
    void SetTint(render::Color t) { tint = t; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

    // An opacity of the drawing beside the colour's alpha, for fades that
    // must not touch the authored colour. Setting it stops a cross-fade.
    float RendererAlpha() const { return rendererAlpha; }
    void SetRendererAlpha(float a);
    // Moves that opacity linearly from where it stands to alpha over duration
    // seconds of frame time (the engine's time scale is always 1, so this is
    // also unscaled time).
    void CrossFadeAlpha(float alpha, float duration);

    RectTransform& Rect() const;
    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool IsHit(Vector2 screen);
    virtual void Draw(DrawContext& context) = 0;
    // Draws, and keeps a failure to this graphic: logged once until it draws
    // again, so one faulty graphic never stops the interface after it.
    void DrawGuarded(DrawContext& context);

    AxisSizes LayoutSizes(int) override { return {-1, -1, -1}; }

protected:
    void OnCreate() override;
    void Tick() override;
    render::Color DrawnColor(const DrawContext& context) const;

private:
    render::Color color = render::Color::White();
    render::Color tint = render::Color::White();
    bool raycastTarget = true;
    float rendererAlpha = 1.0f;
    AlphaTween fade;
    bool drawFailing = false;
};

}  // namespace engine::ui
