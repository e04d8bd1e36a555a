#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine::render {

// Bit flags: Bold | Italic = BoldAndItalic.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline FontStyle operator|(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasStyle(FontStyle s, FontStyle flag) { return (static_cast<int>(s) & static_cast<int>(flag)) != 0; }

// A stretch of text drawn in one colour, style and size.
struct TextRun {
    std::string text;
    Color color;
    FontStyle style = FontStyle::Normal;
    int size = 0;
    bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs. Tags: <color=#RRGGBB> / <color=#RRGGBBAA>
// ... </color>, <b>...</b>, <i>...</i>, <size=N>...</size>; names in either
// case, nesting allowed. A tag that is malformed, unknown or closes nothing
// stays in the text as typed; tags left open run to the end. Within
// <noparse>...</noparse> nothing is a tag: text a player wrote goes there
// (Escape), so it shows literally beside coloured text of ours.
class RichText {
public:
    // Larger size tags count as malformed: text from other players (chat)
    // must not make glyph textures of any size it likes.
    static constexpr int kMaxTagSize = 200;

    static std::vector<TextRun> Parse(std::string_view text, Color color, FontStyle style, int size, bool rich);
    // text as a span that shows literally in marked-up text, whatever it holds.
    static std::string Escape(std::string_view text);
    // The text without its (valid) tags.
    static std::string Strip(std::string_view text);
};

}  // namespace engine::render
