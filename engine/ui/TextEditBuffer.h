#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui {

enum class ContentType { Standard, Digits, Password };
enum class LineType { SingleLine, MultiLineNewline };
// What may be typed beyond the content type: Integer digits with a leading
// minus; Decimal that and one point; Alphanumeric ASCII letters and digits;
// Name letters (ASCII ones, an apostrophe, and any character beyond ASCII)
// with single spaces between words; EmailAddress the characters of an
// address with one "@".
enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
// Password masks what is shown; AutoCorrect is a keyboard hint only.
enum class InputType { Standard, AutoCorrect, Password };

// The editing core of a text field: committed UTF-8 text with a caret, the
// IME's uncommitted composition shown at the caret, a character limit counted
// in UTF-16 units (0 for none) and a content type that filters what is typed.
class TextEditBuffer {
public:
    const std::string& Text() const { return text; }
    // Code (not the keyboard) setting the text: filtered and cut to the limit;
    // the caret goes to the end.
    void SetText(std::string_view value);

    int CharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType; }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return lineType; }
    void SetLineType(LineType type) { lineType = type; }
    CharacterValidation GetCharacterValidation() const { return validation; }
    void SetCharacterValidation(CharacterValidation v);
    InputType GetInputType() const { return inputType; }
    void SetInputType(InputType type) { inputType = type; }

    // Caret as a byte offset into Text(), always on a character boundary.
    size_t Caret() const { return caret; }
    void MoveCaretToEnd() { caret = text.size(); }
    void MoveLeft();
    void MoveRight();
    void MoveHome() { caret = 0; }

    // Typed or committed text at the caret; returns whether the text changed.
    // Characters the content type refuses are dropped, and what does not fit
    // the limit is cut, never splitting a character.
    bool Insert(std::string_view utf8);
    bool Backspace();
    bool Delete();

    const std::string& Composition() const { return composition; }
    void SetComposition(std::string_view utf8) { composition = utf8; }

    // What the field shows: the composition inserted at the caret, and every
    // character masked for passwords.
    std::string DisplayText() const;
    // Byte offset in DisplayText() where the caret is drawn (after the composition).
    size_t DisplayCaret() const;
    // Byte offset in DisplayText() where the composition starts (it ends at DisplayCaret).
    size_t DisplayCompositionBegin() const;

    static size_t Utf16Length(std::string_view utf8);

private:
    bool Accepts(char32_t c, std::string_view before, std::string_view after) const;
    std::string Filter(std::string_view utf8, size_t unitsLeft, std::string_view before, std::string_view after) const;
    bool Masked() const { return contentType == ContentType::Password || inputType == InputType::Password; }

    std::string text;
    size_t caret = 0;
    std::string composition;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    CharacterValidation validation = CharacterValidation::None;
    InputType inputType = InputType::Standard;
};

}  // namespace engine::ui
