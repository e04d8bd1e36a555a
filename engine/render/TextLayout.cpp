/*
 * Turns marked-up text into positioned runs. LayoutAt does one pass at a fixed base size: it
 * parses the runs, flattens them into glyphs with advances, cuts the glyphs into lines, measures
 * the lines, and then places them by the alignment. Lines are index ranges over the one glyph
 * array, so the text is not copied until the runs are placed. Layout calls this once, or
 * repeatedly with falling sizes under best fit.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/render/Utf8.h"

namespace engine::render {

namespace {

// One code point. run indexes the parsed runs; start and length are byte offsets within that run's
// text, not within the whole input.
struct Glyph {
    char32_t cp;
    int run;
    size_t start;
    size_t length;
    float advance;
    bool underline = false;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Marks that belong to the word before them: a line never starts with one.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U".,!?:;%)]}'\"\u00BB\u2019\u201D\u2026\u3001\u3002\u3009"
        U"\u300B\u300D\u300F\u3011\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
    return kClosing.find(c) != std::u32string_view::npos;
}

int ScaledSize(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

// Half-open range of glyph indices; the "\n" that ends a line belongs to no line.
struct Line {
    int begin;
    int end;
};

TextLayoutResult LayoutAt(FontLibrary& fonts, std::string_view text, const TextStyle& style, int baseSize, float width,
                          float height, float scale) {
    std::vector<TextRun> runs = RichText::Parse(text, style.color, style.style, baseSize, style.richText);
    // Parsing works with unscaled sizes, so sizes from tags and the base size are scaled alike
    // here, and advances are then measured at the final pixel size.
    for (TextRun& r : runs) r.size = ScaledSize(r.size, scale);
    int basePx = ScaledSize(baseSize, scale);

    std::vector<Glyph> glyphs;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        std::string_view t = runs[r].text;
        size_t pos = 0;
        while (pos < t.size()) {
            size_t start = pos;
            char32_t cp = NextCodepoint(t, pos);
            float adv = cp == '\n' ? 0.0f : fonts.LayoutAdvance(cp, runs[r].size, runs[r].style);
            // Plain text is one run, so its offsets are the text's.
            bool underline = !style.richText && start >= style.underlineBegin && start < style.underlineEnd;
            glyphs.push_back({cp, r, start, pos - start, adv, underline});
        }
    }
    // Trailing spaces do not count, so the space left at a wrap does not shift centred or
    // right-aligned lines.
    auto lineWidth = [&](const Line& l) {
        int e = l.end;
        while (e > l.begin && IsSpace(glyphs[e - 1].cp)) --e;
        float w = 0.0f;
        for (int i = l.begin; i < e; ++i) w += glyphs[i].advance;
        return w;
    };

    bool wrapping = style.wrap && width > 0.0f;
    float maxWidth = width * scale;
    std::vector<Line> lines;
    // Lines cut at "\n" alone, kept beside the wrapped ones so that preferredWidth does not depend
    // on the box.
    std::vector<Line> hardLines;
    int lineStart = 0, hardStart = 0;
    float x = 0.0f;
    for (int i = 0; i < static_cast<int>(glyphs.size()); ++i) {
        const Glyph& g = glyphs[i];
        if (g.cp == '\n') {
            lines.push_back({lineStart, i});
            hardLines.push_back({hardStart, i});
            lineStart = hardStart = i + 1;
            x = 0.0f;
            continue;
        }
        // Words break at spaces; only a word longer than the line breaks
        // between its characters (Hangul syllables). Closing marks stay on
        // the line of the word they close.
        if (wrapping && i > lineStart && !IsSpace(g.cp) && !IsClosing(g.cp) && x + g.advance > maxWidth) {
            // Looks back for the last space on this line and breaks after it; without one the
            // break falls right before glyph i. Either way the line gets at least one glyph, so
            // the loop always advances. In "hello hello" the space is glyph 5, so the next line
            // starts at glyph 6.
            int end = i;
            for (int j = i - 1; j >= lineStart; --j) {
                if (IsSpace(glyphs[j].cp)) {
                    end = j + 1;
                    break;
                }
            }
            lines.push_back({lineStart, end});
            lineStart = end;
            x = 0.0f;
            // Glyphs between the break and i move to the new line, so their advances have to be
            // counted again.
            for (int j = lineStart; j < i; ++j) x += glyphs[j].advance;
        }
        x += g.advance;
    }
    int n = static_cast<int>(glyphs.size());
    // Added even when empty, so empty text has one line and a closing "\n" adds a blank one.
    lines.push_back({lineStart, n});
    hardLines.push_back({hardStart, n});

    TextLayoutResult result;
    result.fontSize = baseSize;
    result.lineCount = static_cast<int>(lines.size());
    for (const Line& l : hardLines) result.preferredWidth = std::max(result.preferredWidth, lineWidth(l));

    struct LineBox {
        float width, height, ascent;
    };
    std::vector<LineBox> boxes;
    float totalHeight = 0.0f;
    for (const Line& l : lines) {
        int skip = 0, ascent = 0;
        for (int i = l.begin; i < l.end; ++i) {
            const TextRun& r = runs[glyphs[i].run];
            skip = std::max(skip, fonts.LineSkip(r.size, r.style));
            ascent = std::max(ascent, fonts.Ascent(r.size, r.style));
        }
        // A line without glyphs has no run to measure, so it takes the base font's height;
        // otherwise blank lines would collapse to 0.
        if (l.begin == l.end) {
            skip = fonts.LineSkip(basePx, style.style);
            ascent = fonts.Ascent(basePx, style.style);
        }
        LineBox box{lineWidth(l), skip * style.lineSpacing, static_cast<float>(ascent)};
        boxes.push_back(box);
        totalHeight += box.height;
    }

    int anchor = static_cast<int>(style.alignment);
    int column = anchor % 3, row = anchor / 3;
    float boxW = width * scale, boxH = height * scale;
    // With a box 100 high and 30 of text, y starts at 0, 35 or 70 for top, middle and bottom. A
    // height of 0 gives 0, -15 or -30, which is alignment around y = 0.
    float y = row == 0 ? 0.0f : row == 1 ? (boxH - totalHeight) * 0.5f : boxH - totalHeight;
    bool first = true;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const LineBox& box = boxes[li];
        float lx = column == 0 ? 0.0f : column == 1 ? (boxW - box.width) * 0.5f : boxW - box.width;
        RectF lineRect{lx, y, box.width, box.height};
        if (first) {
            result.bounds = lineRect;
            first = false;
        } else {
            float x0 = std::min(result.bounds.x, lineRect.x);
            float x1 = std::max(result.bounds.x + result.bounds.w, lineRect.x + lineRect.w);
            // The top stays that of the first line and the bottom follows the current one, while
            // left and right widen as needed.
            result.bounds = {x0, result.bounds.y, x1 - x0, lineRect.y + lineRect.h - result.bounds.y};
        }
        float px = lx;
        int i = l.begin;
        while (i < l.end) {
            int r = glyphs[i].run;
            int j = i;
            float w = 0.0f;
            // A line is split wherever the run or the underline changes, so each placed piece has
            // one look throughout.
            bool underline = glyphs[i].underline;
            while (j < l.end && glyphs[j].run == r && glyphs[j].underline == underline) w += glyphs[j++].advance;
            const TextRun& run = runs[r];
            size_t from = glyphs[i].start;
            // Ends after the last glyph's bytes, so a multi-byte character is never cut. Trailing
            // spaces stay in the text and in the piece's width, though not in the line's.
            size_t to = glyphs[j - 1].start + glyphs[j - 1].length;
            PlacedRun placed;
            placed.text = run.text.substr(from, to - from);
            placed.color = run.color;
            placed.style = run.style;
            placed.size = run.size;
            placed.x = px;
            placed.y = y;
            placed.width = w;
            placed.lineHeight = box.height;
            placed.underline = underline;
            // Pushes smaller fonts down to the common baseline: with a line ascent of 38, a run
            // with ascent 12 starts 26 lower.
            placed.top = box.ascent - static_cast<float>(fonts.Ascent(run.size, run.style));
            result.runs.push_back(std::move(placed));
            px += w;
            i = j;
        }
        y += box.height;
    }
    return result;
}

}  // namespace

TextLayoutResult TextLayout::Layout(FontLibrary& fonts, std::string_view text, const TextStyle& style, float boxWidth,
                                    float boxHeight, float scale) {
    if (!style.bestFit) return LayoutAt(fonts, text, style, style.fontSize, boxWidth, boxHeight, scale);
    TextLayoutResult fit;
    // Walks from large to small and stops at the first fit; if none fits, the result of the
    // smallest size remains. The max makes the loop run at least once when bestFitMax is below
    // bestFitMin.
    for (int size = std::max(style.bestFitMax, style.bestFitMin); size >= style.bestFitMin; --size) {
        fit = LayoutAt(fonts, text, style, size, boxWidth, boxHeight, scale);
        // An unbounded direction always fits. The 0.01 absorbs rounding in the summed floats, so
        // text exactly as large as the box is accepted.
        bool fitsHeight = boxHeight <= 0.0f || fit.bounds.h <= boxHeight * scale + 0.01f;
        bool fitsWidth = boxWidth <= 0.0f || fit.bounds.w <= boxWidth * scale + 0.01f;
        if (fitsHeight && fitsWidth) break;
    }
    return fit;
}

float TextLayout::PreferredWidth(FontLibrary& fonts, std::string_view text, const TextStyle& style) {
    return Layout(fonts, text, style, 0.0f, 0.0f).preferredWidth;
}

}  // namespace engine::render
