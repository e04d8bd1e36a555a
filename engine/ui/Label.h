#pragma once

#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine::render {
class FontLibrary;
}

namespace engine::ui {

// A text label in the widget's rectangle: UTF-8 with "\n", rich-text tags
// when enabled, wrapping, alignment and best fit. Its colour is the graphic's
// colour; tags colour parts of it. Sizes are layout units.
class Label : public Graphic {
public:
    static void DeclareFields(FieldTable& fields);

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    int FontSize() const { return style.fontSize; }
    void SetFontSize(int size) { style.fontSize = size; }
    render::FontStyle GetFontStyle() const { return style.style; }
    void SetFontStyle(render::FontStyle s) { style.style = s; }
    render::TextAnchor Alignment() const { return style.alignment; }
    void SetAlignment(render::TextAnchor a) { style.alignment = a; }
    bool RichText() const { return style.richText; }
    void SetRichText(bool on) { style.richText = on; }
    bool Wrap() const { return style.wrap; }
    void SetWrap(bool on) { style.wrap = on; }
    bool BestFit() const { return style.bestFit; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);
    // Underlines bytes [begin, end) of plain text (an IME's composition); 0, 0 for none.
    void SetUnderline(size_t begin, size_t end);
    size_t UnderlineBegin() const { return style.underlineBegin; }
    size_t UnderlineEnd() const { return style.underlineEnd; }
    float LineSpacing() const { return style.lineSpacing; }
    void SetLineSpacing(float spacing) { style.lineSpacing = spacing; }

    // Width of the widest line unwrapped, and the height at the present width.
    float PreferredWidth();
    float PreferredHeight();
    // The text laid out in the rectangle (layout units, from its upper-left corner, y down).
    render::TextLayoutResult Layout();

    void Draw(DrawContext& context) override;
    AxisSizes LayoutSizes(int axis) override;

private:
    render::FontLibrary* Fonts() const;
    std::string MeasureKey(float width) const;

    std::string text;
    render::TextStyle style;
    std::string widthKey, heightKey;
    float cachedWidth = 0, cachedHeight = 0;
};

}  // namespace engine::ui
