/*
 * Turns marked-up text into runs of one colour, style and size in a single pass from left to
 * right. At each '<' Parse asks ReadTag whether a tag starts there; a valid one changes the open
 * colours, sizes, bold or italic, and what does not count as a tag is copied as text. Escape and
 * Parse both find the end of a noparse span with FindNoParseEnd, so they agree on where it closes.
 * Strip is Parse with the looks thrown away.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine::render {

namespace {

enum class TagKind { Color, Bold, Italic, Size, NoParse };

// color and size hold a value only for an opening Color or Size tag.
struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    Color color;
    int size = 0;
    size_t length = 0;  // bytes of the whole tag
};

// std::equal reads as many bytes of b as a has, so the sizes are compared first. The casts keep
// bytes above 127 (UTF-8 text) from reaching std::tolower as negative values, which is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads the tag starting at text[0] == '<'.
std::optional<Tag> ReadTag(std::string_view text) {
    size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(1, end - 1);
    // In "<x<b>" the first '<' is then plain text and the scan still finds <b> at the second.
    if (body.find('<') != std::string_view::npos) return std::nullopt;
    Tag tag;
    tag.length = end + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        if (EqualsNoCase(body, "color"))
            tag.kind = TagKind::Color;
        else if (EqualsNoCase(body, "b"))
            tag.kind = TagKind::Bold;
        else if (EqualsNoCase(body, "i"))
            tag.kind = TagKind::Italic;
        else if (EqualsNoCase(body, "size"))
            tag.kind = TagKind::Size;
        else if (EqualsNoCase(body, "noparse"))
            tag.kind = TagKind::NoParse;
        else
            return std::nullopt;
        return tag;
    }
    if (EqualsNoCase(body, "b")) return tag;
    if (EqualsNoCase(body, "noparse")) {
        tag.kind = TagKind::NoParse;
        return tag;
    }
    if (EqualsNoCase(body, "i")) {
        tag.kind = TagKind::Italic;
        return tag;
    }
    size_t eq = body.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = body.substr(0, eq);
    std::string_view value = body.substr(eq + 1);
    // Quotes must match, and the length check keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (EqualsNoCase(name, "color")) {
        auto c = Color::FromHex(value);
        if (!c) return std::nullopt;
        tag.kind = TagKind::Color;
        tag.color = *c;
        return tag;
    }
    if (EqualsNoCase(name, "size")) {
        int n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be a number: "30px" stops p before the end, "99999999999" sets ec,
        // and "-5" parses but fails the range.
        if (ec != std::errc() || p != value.data() + value.size() || n <= 0 || n > RichText::kMaxTagSize)
            return std::nullopt;
        tag.kind = TagKind::Size;
        tag.size = n;
        return tag;
    }
    return std::nullopt;
}

constexpr std::string_view kNoParseEnd = "</noparse>";

// Where the next "</noparse>" (any case) starts, or npos.
size_t FindNoParseEnd(std::string_view text, size_t from) {
    for (size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1)) {
        // substr stops at the end of the text, so a shorter tail fails on size.
        if (EqualsNoCase(text.substr(i, kNoParseEnd.size()), kNoParseEnd)) return i;
    }
    return std::string_view::npos;
}

}  // namespace

// "a</noparse>b" becomes "<noparse>a</noparse></noparse><noparse>b</noparse>": Parse reads a,
// copies the second end tag as text because no span is open, then reads b.
std::string RichText::Escape(std::string_view text) {
    // Inside the span only its end tag means anything. One in the text closes
    // the span, shows itself (an end tag with nothing open is text) and the
    // span opens again.
    std::string out = "<noparse>";
    size_t pos = 0;
    for (size_t end = FindNoParseEnd(text, 0); end != std::string_view::npos; end = FindNoParseEnd(text, pos)) {
        out.append(text.substr(pos, end - pos));
        out += "</noparse>";
        out.append(text.substr(end, kNoParseEnd.size()));
        out += "<noparse>";
        pos = end + kNoParseEnd.size();
    }
    out.append(text.substr(pos));
    out += "</noparse>";
    return out;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color color, FontStyle style, int size, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        // Empty text still gives one run here, while the rich path gives none.
        runs.push_back({std::string(text), color, style, size});
        return runs;
    }
    // The bottom entries are the caller's colour and size. They are never popped, so back() is
    // always valid.
    std::vector<Color> colors{color};
    std::vector<int> sizes{size};
    // Counts, so in "<b><b>x</b>y</b>" y is still bold. Bold or italic in the caller's style
    // cannot be closed by a tag.
    int bold = 0, italic = 0;
    auto current = [&]() {
        FontStyle s = style;
        if (bold > 0) s = s | FontStyle::Bold;
        if (italic > 0) s = s | FontStyle::Italic;
        return TextRun{"", colors.back(), s, sizes.back()};
    };
    TextRun run = current();
    // Drops an empty run and joins one that looks like the last: "a<b></b>c" gives the single run
    // "ac".
    auto flush = [&]() {
        if (!run.text.empty()) {
            TextRun* last = runs.empty() ? nullptr : &runs.back();
            if (last && last->color == run.color && last->style == run.style && last->size == run.size)
                last->text += run.text;
            else
                runs.push_back(run);
        }
        run = current();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            auto tag = ReadTag(text.substr(i));
            bool applied = false;
            // The span's content joins the current run with the look in force. Without an end tag
            // it takes the rest of the text.
            if (tag && tag->kind == TagKind::NoParse && !tag->closing) {
                size_t from = i + tag->length;
                size_t end = FindNoParseEnd(text, from);
                run.text.append(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
                i = end == std::string_view::npos ? text.size() : end + kNoParseEnd.size();
                continue;
            }
            if (tag && tag->kind != TagKind::NoParse) {
                applied = true;
                flush();
                switch (tag->kind) {
                    case TagKind::Color:
                        if (!tag->closing)
                            colors.push_back(tag->color);
                        else if (colors.size() > 1)
                            colors.pop_back();
                        else
                            applied = false;
                        break;
                    case TagKind::Size:
                        if (!tag->closing)
                            sizes.push_back(tag->size);
                        else if (sizes.size() > 1)
                            sizes.pop_back();
                        else
                            applied = false;
                        break;
                    case TagKind::Bold:
                        if (!tag->closing)
                            ++bold;
                        else if (bold > 0)
                            --bold;
                        else
                            applied = false;
                        break;
                    case TagKind::Italic:
                        if (!tag->closing)
                            ++italic;
                        else if (italic > 0)
                            --italic;
                        else
                            applied = false;
                        break;
                    case TagKind::NoParse: break;
                }
                // flush took the look from before the tag, so it is taken again here.
                run = current();
            }
            if (applied) {
                i += tag->length;
                continue;
            }
        }
        // After a rejected tag only its '<' is added, and the following bytes are scanned as
        // usual. Going byte by byte works for UTF-8, where '<' never occurs inside a longer
        // character.
        run.text += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // The look passed in does not matter, since only the text is kept. Noparse tags go too, but
    // what they enclose stays.
    for (const TextRun& r : Parse(text, Color::White(), FontStyle::Normal, 1, true)) out += r.text;
    return out;
}

}  // namespace engine::render
