/*
 * Connects a text label to the field table and to the text services of the graphics. Most style
 * fields live in a nested struct, so helpers register them through a member pointer. The measuring
 * methods find the graphics through the scene and have fallback results without it, while Draw
 * gets it from the context. BoxToLocal carries the laid-out text from its pixel box to the
 * object's local units.
 */
#include "engine/render/TextLabel.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/FieldTable.h"
#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderJson.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

namespace {

// Null when the scene has no RenderWorld service; callers must check.
Graphics* GraphicsOf(const Component& c) {
    RenderWorld* world = c.GetScene().FindService<RenderWorld>();
    return world ? &world->GetGraphics() : nullptr;
}

// Field is given direct members of the label, but these sit one level deeper in style, so a reader
// and a writer capture the member pointer and apply it to l.style.
template <class U>
void StyleField(FieldTable& fields, std::string name, U TextStyle::*member) {
    fields.Custom<TextLabel>(
        std::move(name), [member](TextLabel& l, const nlohmann::json& j) { j.get_to(l.style.*member); },
        [member](const TextLabel& l) { return nlohmann::json(l.style.*member); });
}

// A best-fit search walks every size between the bounds, so they stay small.
void FontSizeField(FieldTable& fields, std::string name, int TextStyle::*member) {
    fields.Custom<TextLabel>(
        std::move(name),
        [member](TextLabel& l, const nlohmann::json& j) {
            // The type test comes first, so 12.5 and "12" are refused before any conversion. The
            // range is tested as long long because narrowing to int first could turn a huge number
            // into an accepted one.
            if (!j.is_number_integer() || j.get<long long>() < 1 || j.get<long long>() > TextLabel::MaxFontSize)
                throw std::invalid_argument(fmt::format("a font size must be a whole number in 1..{}, not {}",
                                                        TextLabel::MaxFontSize, j.dump()));
            l.style.*member = j.get<int>();
        },
        [member](const TextLabel& l) { return nlohmann::json(l.style.*member); });
}

}  // namespace

void TextLabel::DeclareFields(FieldTable& fields) {
    Drawable::DeclareFields(fields);
    fields.Field("text", &TextLabel::text);
    fields.Field("boxSize", &TextLabel::boxSize);
    FontSizeField(fields, "fontSize", &TextStyle::fontSize);
    StyleField(fields, "fontStyle", &TextStyle::style);
    StyleField(fields, "color", &TextStyle::color);
    StyleField(fields, "alignment", &TextStyle::alignment);
    StyleField(fields, "richText", &TextStyle::richText);
    StyleField(fields, "wrap", &TextStyle::wrap);
    StyleField(fields, "bestFit", &TextStyle::bestFit);
    FontSizeField(fields, "bestFitMin", &TextStyle::bestFitMin);
    FontSizeField(fields, "bestFitMax", &TextStyle::bestFitMax);
    StyleField(fields, "lineSpacing", &TextStyle::lineSpacing);
}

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
    // The anchor counts row by row, three to a row: 4 is column 1, row 1, which in a 200 x 100 box
    // is the point (100, 50).
    float ax = (anchor % 3) * 0.5f * boxSize.x;
    float ay = (anchor / 3) * 0.5f * boxSize.y;
    float k = 1.0f / TextPixelsPerUnit;
    // Negative k flips y, since text runs downward and local y upward. With that 200 x 100 box,
    // the corner (0, 0) lands at (-1, 0.5) and the anchor (100, 50) at (0, 0).
    return {k, 0.0f, 0.0f, -k, -ax * k, ay * k};
}

void TextLabel::Draw(DrawContext& context) {
    if (text.empty()) return;
    // Applied from right to left: box pixels to local units, to world, to screen pixels.
    context.graphics.Text().Draw(text, style, boxSize.x, boxSize.y,
                                 context.worldToPixels * WorldMatrix2D() * BoxToLocal());
}

}  // namespace engine::render
