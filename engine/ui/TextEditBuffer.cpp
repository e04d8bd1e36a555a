/*
 * Edits UTF-8 text at a byte-offset caret while keeping that caret on character boundaries. Text
 * from SetText and Insert goes through Filter, which asks Accepts about each code point and stops
 * at the limit. The composition is held apart, neither filtered nor counted, and joins the text
 * only in the display methods. Three units are in play: bytes for the caret, UTF-16 units for the
 * limit and code points for the password mask.
 */
#include "engine/ui/TextEditBuffer.h"

#include "engine/render/Utf8.h"

#include <limits>

namespace engine::ui {
namespace {

constexpr char kPasswordMask = '*';

size_t UnitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t Characters(std::string_view utf8) {
    size_t n = 0;
    for (size_t pos = 0; pos < utf8.size(); ++n) render::NextCodepoint(utf8, pos);
    return n;
}

}  // namespace

size_t TextEditBuffer::Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t pos = 0; pos < utf8.size();) units += UnitsOf(render::NextCodepoint(utf8, pos));
    return units;
}

bool TextEditBuffer::Accepts(char32_t c, std::string_view before, std::string_view after) const {
    // Comes before the control character test, which would refuse a line feed too. A carriage
    // return is refused in both line types, so a pasted CR LF becomes a single LF.
    if (c == '\n' || c == '\r')
        return lineType == LineType::MultiLineNewline && c == '\n' && validation == CharacterValidation::None &&
               contentType != ContentType::Digits;
    if (c < 0x20 || c == 0x7F) return false;
    // Content type and validation both have to agree: passing this test still leaves the switch
    // below to decide.
    if (contentType == ContentType::Digits && !(c >= '0' && c <= '9')) return false;
    auto has = [&](char x) {
        return before.find(x) != std::string_view::npos || after.find(x) != std::string_view::npos;
    };
    bool digit = c >= '0' && c <= '9';
    bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (validation) {
        case CharacterValidation::None: return true;
        case CharacterValidation::Integer:
            // A minus needs nothing in front of it and no minus right behind it.
            return digit || (c == '-' && before.empty() && !(after.size() && after[0] == '-'));
        case CharacterValidation::Decimal:
            return digit || (c == '-' && before.empty() && !(after.size() && after[0] == '-')) ||
                   (c == '.' && !has('.'));
        case CharacterValidation::Alphanumeric: return digit || asciiLetter;
        case CharacterValidation::Name:
            // A space must follow a character other than a space and may not stand before another
            // one, which also rules out a leading space.
            if (c == ' ') return !before.empty() && before.back() != ' ' && !(after.size() && after[0] == ' ');
            return c >= 0x80 ? true : asciiLetter || c == '\'';
        case CharacterValidation::EmailAddress:
            if (c == '@') return !has('@');
            return digit || asciiLetter ||
                   std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return true;
}

std::string TextEditBuffer::Filter(std::string_view utf8, size_t unitsLeft, std::string_view before,
                                   std::string_view after) const {
    std::string out;
    // Grows with what is accepted, so pasted text is judged as if typed one character at a time:
    // in "-12-3" the second minus finds "-12" before it and is dropped.
    std::string sofar(before);
    for (size_t pos = 0; pos < utf8.size();) {
        size_t start = pos;
        char32_t c = render::NextCodepoint(utf8, pos);
        // Refused characters are skipped before the limit is looked at, so they use up no units.
        if (!Accepts(c, sofar, after)) continue;
        // Ends the whole run, so that a later, narrower character cannot slip in after one that
        // did not fit.
        if (UnitsOf(c) > unitsLeft) break;
        unitsLeft -= UnitsOf(c);
        out.append(utf8.substr(start, pos - start));
        sofar.append(utf8.substr(start, pos - start));
    }
    return out;
}

void TextEditBuffer::SetText(std::string_view value) {
    size_t limit = characterLimit > 0 ? static_cast<size_t>(characterLimit) : std::numeric_limits<size_t>::max();
    text = Filter(value, limit, "", "");
    caret = text.size();
}

void TextEditBuffer::SetCharacterValidation(CharacterValidation v) {
    validation = v;
    // Setting the text again applies the new rule to what is already there, and moves the caret to
    // the end.
    SetText(std::string(text));
}

void TextEditBuffer::SetCharacterLimit(int limit) {
    characterLimit = limit < 0 ? 0 : limit;
    SetText(std::string(text));
}

void TextEditBuffer::SetContentType(ContentType type) {
    contentType = type;
    SetText(std::string(text));
}

void TextEditBuffer::MoveLeft() {
    if (caret == 0) return;
    // Steps back a byte, then over continuation bytes: from the end of a three-byte character at 3
    // through 2 and 1 to 0.
    --caret;
    while (caret > 0 && IsContinuation(text[caret])) --caret;
}

void TextEditBuffer::MoveRight() {
    if (caret >= text.size()) return;
    render::NextCodepoint(text, caret);
}

bool TextEditBuffer::Insert(std::string_view utf8) {
    size_t left = std::numeric_limits<size_t>::max();
    if (characterLimit > 0) {
        size_t used = Utf16Length(text);
        size_t limit = static_cast<size_t>(characterLimit);
        // These are unsigned, so a plain subtraction would wrap round if used exceeded the limit.
        left = used >= limit ? 0 : limit - used;
    }
    std::string_view all = text;
    std::string accepted = Filter(utf8, left, all.substr(0, caret), all.substr(caret));
    if (accepted.empty()) return false;
    text.insert(caret, accepted);
    caret += accepted.size();
    return true;
}

bool TextEditBuffer::Backspace() {
    if (caret == 0) return false;
    size_t end = caret;
    MoveLeft();
    // MoveLeft has put the caret at the start of the character, so the bytes up to the old caret
    // are exactly that character.
    text.erase(caret, end - caret);
    return true;
}

bool TextEditBuffer::Delete() {
    if (caret >= text.size()) return false;
    size_t end = caret;
    render::NextCodepoint(text, end);
    text.erase(caret, end - caret);
    return true;
}

std::string TextEditBuffer::DisplayText() const {
    std::string shown = text.substr(0, caret) + composition + text.substr(caret);
    if (!Masked()) return shown;
    return std::string(Characters(shown), kPasswordMask);
}

size_t TextEditBuffer::DisplayCaret() const {
    // The mask is one byte wide, so the number of characters in front of the caret is also the
    // byte offset.
    if (Masked()) return Characters(text.substr(0, caret)) + Characters(composition);
    return caret + composition.size();
}

size_t TextEditBuffer::DisplayCompositionBegin() const {
    return DisplayCaret() - (Masked() ? Characters(composition) : composition.size());
}

}  // namespace engine::ui
