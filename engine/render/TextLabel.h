#pragma once

#include <string>

#include "engine/core/Vector2.h"
#include "engine/render/Drawable.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

// Text in the world, drawn at its object's placement with 100 text pixels per
// world unit. The alignment places the text around the object's origin (a box
// of boxSize text pixels whose anchor point sits at the origin).
class TextLabel : public Drawable {
public:
    static constexpr float TextPixelsPerUnit = 100.0f;

    std::string text;
    // Font size, style, colour with alpha, alignment, rich text, wrap.
    TextStyle style;
    // Box in text pixels; 0 leaves that direction unbounded (no wrapping).
    Vector2 boxSize{0.0f, 0.0f};

    // Authored: the drawable's fields, "text", "boxSize" and the style's
    // "fontSize", "fontStyle", "color", "alignment", "richText", "wrap",
    // "bestFit", "bestFitMin", "bestFitMax", "lineSpacing". Font sizes are
    // whole numbers in 1..MaxFontSize.
    static constexpr int MaxFontSize = 1000;
    static void DeclareFields(FieldTable& fields);

    // Width of the text on one line, in text pixels (0 without graphics).
    float PreferredWidth() const;
    // Advance of one character at the label's size and style; 10 when the
    // character or the graphics are missing.
    float GlyphAdvance(char32_t character) const;

    void Draw(DrawContext& context) override;

private:
    // Text pixels (y down, box top left at 0) -> object local units.
    Affine2 BoxToLocal() const;
};

}  // namespace engine::render
