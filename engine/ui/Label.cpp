/*
 * Measures and draws a widget's text by way of the render library's text layout and renderer.
 * Layout groups ask through LayoutSizes for the preferred sizes, which are cached until one of the
 * values in MeasureKey changes; Layout and Draw work from the current text and style without that
 * cache. Measuring needs the font library of the scene's UiSystem: with no such service the sizes
 * are 0 and the layout is empty.
 */
#include "engine/ui/Label.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderJson.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <fmt/format.h>

#include <cmath>

namespace engine::ui {

void Label::DeclareFields(FieldTable& f) {
    Graphic::DeclareFields(f);
    f.Field("text", &Label::text);
    // The settings sit inside the nested style, so a pointer to its member is captured by value
    // for use after this function returns.
    auto styleField = [&f](const char* name, auto member) {
        f.Custom<Label>(
            name, [member](Label& l, const nlohmann::json& j) { j.get_to(l.style.*member); },
            [member](const Label& l) { return nlohmann::json(l.style.*member); });
    };
    styleField("fontSize", &render::TextStyle::fontSize);
    styleField("fontStyle", &render::TextStyle::style);
    styleField("alignment", &render::TextStyle::alignment);
    styleField("richText", &render::TextStyle::richText);
    styleField("wrap", &render::TextStyle::wrap);
    styleField("bestFit", &render::TextStyle::bestFit);
    styleField("bestFitMin", &render::TextStyle::bestFitMin);
    styleField("bestFitMax", &render::TextStyle::bestFitMax);
    styleField("lineSpacing", &render::TextStyle::lineSpacing);
}

void Label::SetBestFit(bool on, int minSize, int maxSize) {
    style.bestFit = on;
    style.bestFitMin = minSize;
    style.bestFitMax = maxSize;
}

render::FontLibrary* Label::Fonts() const {
    UiSystem* ui = GetScene().FindService<UiSystem>();
    return ui ? &ui->Fonts() : nullptr;
}

// Holds what the cached sizes depend on; a new style setting that affects size must be added, or a
// stale size is returned. The best fit limits are absent because measuring turns best fit off, and
// the underline is absent so that composing does not force a new measurement by itself.
std::string Label::MeasureKey(float width) const {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", text, style.fontSize, static_cast<int>(style.style),
                       style.richText, style.wrap, style.lineSpacing, style.bestFit, width,
                       static_cast<int>(style.alignment));
}

float Label::PreferredWidth() {
    render::FontLibrary* fonts = Fonts();
    if (!fonts) return 0;
    // The unwrapped width does not depend on the rectangle, so resizing the label keeps this cache
    // valid.
    std::string key = MeasureKey(0);
    if (key != widthKey) {
        render::TextStyle s = style;
        // Best fit would size the text from the rectangle, while layout sizes the rectangle from
        // this result.
        s.bestFit = false;
        cachedWidth = render::TextLayout::PreferredWidth(*fonts, text, s);
        widthKey = std::move(key);
    }
    return cachedWidth;
}

float Label::PreferredHeight() {
    render::FontLibrary* fonts = Fonts();
    if (!fonts) return 0;
    // Wrapped text gets taller as the rectangle narrows, so the width has to be settled before the
    // height is asked for.
    float width = Rect().Size().x;
    std::string key = MeasureKey(width);
    if (key != heightKey) {
        render::TextStyle s = style;
        s.bestFit = false;
        cachedHeight = render::TextLayout::Layout(*fonts, text, s, style.wrap ? width : 0.0f, 0.0f).bounds.h;
        heightKey = std::move(key);
    }
    return cachedHeight;
}

render::TextLayoutResult Label::Layout() {
    render::FontLibrary* fonts = Fonts();
    if (!fonts) return {};
    Vector2 size = Rect().Size();
    // Best fit stays on here and both dimensions are passed, unlike in the preferred sizes.
    return render::TextLayout::Layout(*fonts, text, style, size.x, size.y);
}

void Label::SetUnderline(size_t begin, size_t end) {
    style.underlineBegin = begin;
    style.underlineEnd = end;
}

void Label::Draw(DrawContext& ctx) {
    if (text.empty()) return;
    render::Color c = DrawnColor(ctx);
    render::TextStyle s = style;
    // The colour's alpha travels as the tint so that fading reuses the label's texture.
    s.color = {c.r, c.g, c.b, 1.0f};
    // The object's scale (the canvas's included) sizes the text: a popup
    // growing in grows its text with it.
    Vector3 scale = GetGameObject().GetTransform().LossyScale();
    // The sign of a mirrored scale is dropped, so the text is not flipped.
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    // A popup that starts at scale 0 has nothing to draw, and the divisions below need a scale
    // above 0.
    if (sx <= 0.0f || sy <= 0.0f) return;
    render::RectF px = ctx.ToPixels(Rect().ScreenRect());
    render::Affine2 toPixels{sx, 0.0f, 0.0f, sy, px.x, px.y};
    // Text is laid out in unscaled units and enlarged by the transform: 300 pixels at scale 1.5
    // give a layout width of 200, so line breaks stay put while a popup grows.
    ctx.text.Draw(text, s, px.w / sx, px.h / sy, toPixels, {1, 1, 1, c.a});
}

// The minimum of 0 lets a group short of room shrink the label below its preferred size.
AxisSizes Label::LayoutSizes(int axis) {
    if (axis == 0) return {0, PreferredWidth(), -1};
    return {0, PreferredHeight(), -1};
}

}  // namespace engine::ui
