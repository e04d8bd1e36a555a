/*
 * Tests line breaking, alignment, best fit and font fallback of the text layout. Expected widths
 * are summed from the font library's own advances, so the tests state relations such as "just
 * fits" and do not depend on pixel widths of a particular face. The later tests also cover the
 * limit on open faces and a library whose font files cannot be opened.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace engine::render {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    FontLibrary fonts;

    // Sums the same LayoutAdvance values that the layout adds up, one code point at a time and
    // without markup.
    float Advances(std::u32string_view text, int size, FontStyle style = FontStyle::Normal) {
        float w = 0;
        for (char32_t c : text) w += fonts.LayoutAdvance(c, size, style);
        return w;
    }
};

TEST_F(TextLayoutTest, NanumCoversHangulAndTheStarSign) {
    EXPECT_TRUE(fonts.HasGlyph(U'한', FontStyle::Normal));
    EXPECT_TRUE(fonts.HasGlyph(U'글', FontStyle::Bold));
    EXPECT_TRUE(fonts.HasGlyph(U'\u273D', FontStyle::Normal));
    EXPECT_GT(fonts.GlyphAdvance(U'한', 20, FontStyle::Normal), 10.0f);
}

TEST_F(TextLayoutTest, GlyphAdvanceFallsBackTo10ForAMissingGlyph) {
    // Makes sure the character really is absent, as the fallback check below would otherwise prove
    // nothing.
    EXPECT_FALSE(fonts.HasGlyph(U'\U0001F600', FontStyle::Normal));
    EXPECT_EQ(fonts.GlyphAdvance(U'\U0001F600', 20, FontStyle::Normal), 10.0f);
}

TEST_F(TextLayoutTest, PreferredWidthIsTheSumOfAdvancesOfTheWidestLine) {
    TextStyle style;
    style.fontSize = 20;
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth(fonts, "안녕하세요", style), Advances(U"안녕하세요", 20));
    // The short first line must not add to the width; only the widest line counts.
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth(fonts, "ab\n안녕하세요", style), Advances(U"안녕하세요", 20));
    // Tags take no room; a bold run measures with the bold face.
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth(fonts, "<color=#FF0000>a</color><b>b</b>", style),
                    Advances(U"a", 20) + Advances(U"b", 20, FontStyle::Bold));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBetweenHangulSyllables) {
    TextStyle style;
    style.fontSize = 20;
    float hello = Advances(U"hello", 20);
    // Five extra pixels are too few for a second "hello", so the break must come at the space.
    auto words = TextLayout::Layout(fonts, "hello hello", style, hello + 5, 0);
    ASSERT_EQ(words.lineCount, 2);
    // The space stays at the end of the first line instead of indenting the second.
    EXPECT_EQ(words.runs[0].text, "hello ");
    EXPECT_EQ(words.runs[1].text, "hello");
    EXPECT_FLOAT_EQ(words.runs[1].x, 0.0f);
    EXPECT_GT(words.runs[1].y, words.runs[0].y);

    float two = Advances(U"가나", 20);
    // Room for two syllables splits five into 2 + 2 + 1.
    auto hangul = TextLayout::Layout(fonts, "가나다라마", style, two + 1, 0);
    EXPECT_EQ(hangul.lineCount, 3);
    EXPECT_EQ(hangul.runs[0].text, "가나");
    EXPECT_EQ(hangul.runs[2].text, "마");

    // No break opportunity: the word breaks between characters.
    auto longWord = TextLayout::Layout(fonts, "abcdefgh", style, Advances(U"abc", 20) + 1, 0);
    // Eight letters at about three a line take three lines; only the count is checked, since
    // letters differ in width.
    EXPECT_EQ(longWord.lineCount, 3);

    style.wrap = false;
    EXPECT_EQ(TextLayout::Layout(fonts, "hello hello", style, hello + 5, 0).lineCount, 1);
}

// Korean is written with spaces between words: lines break there, a word
// breaks between syllables only when it is longer than the line, and closing
// punctuation stays with the word it closes. Widths are given as the text
// that just fits.
TEST_F(TextLayoutTest, KoreanLineBreaks) {
    // fits is the text whose width sets the box, and lines is the expected text of each line,
    // including the space left at its end.
    struct Case {
        const char* text;
        std::u32string_view fits;
        std::vector<std::string> lines;
    };
    // In "확인(Y) 취소(Y)" the box ends after "확인(Y". The ")" overflows but may not start a line, so
    // it stays, and the break comes at the space after it. In the last case the long word first
    // moves to a new line at the space and is then cut every three syllables.
    const Case cases[] = {
        {"홍길동 님이 대회에 참가했습니다", U"홍길동 님이 대회에 참가했", {"홍길동 님이 대회에 ", "참가했습니다"}},
        {"파티에 참가했습니다.", U"파티에 참가했습니", {"파티에 ", "참가했습니다."}},
        {"가나다라.", U"가나다라", {"가나다라."}},
        {"확인(Y) 취소(Y)", U"확인(Y", {"확인(Y) ", "취소(Y)"}},
        {"아이템을 얻었습니다!) 확인", U"아이템을 얻었습니다", {"아이템을 얻었습니다!) ", "확인"}},
        {"가나다라마바사아", U"가나다", {"가나다", "라마바", "사아"}},
        {"가 나다라마바사아자", U"가나다", {"가 ", "나다라", "마바사", "아자"}},
    };
    TextStyle style;
    style.fontSize = 20;
    for (const Case& c : cases) {
        // Half a pixel of slack covers rounding without making room for another syllable.
        auto layout = TextLayout::Layout(fonts, c.text, style, Advances(c.fits, 20) + 0.5f, 0);
        std::vector<std::string> lines;
        float y = -1;
        for (const PlacedRun& r : layout.runs) {
            // A new y means a new line, so several runs on one line are joined again. The first
            // run has to differ from the starting -1, or lines would still be empty at back().
            if (r.y != y) lines.emplace_back();
            y = r.y;
            lines.back() += r.text;
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// Chat size tags can ask for any size: every size opens, and no more than
// the bounded number of faces stays open.
TEST_F(TextLayoutTest, ElevenHundredSizesAllOpen) {
    int failed = 0;
    for (int size = 1; size <= 1100; ++size) {
        if (!fonts.Get(FontStyle::Normal, size)) ++failed;
        // Checked after each opening, so the limit must hold throughout and not just at the end.
        EXPECT_LE(fonts.OpenFaces(), FontLibrary::kMaxOpenFaces);
    }
    EXPECT_EQ(failed, 0);
    // Sizes opened long ago open again.
    EXPECT_NE(fonts.Get(FontStyle::Bold, 3), nullptr);
    EXPECT_GT(fonts.GlyphAdvance(U'한', 12, FontStyle::Normal), 10.0f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    TextStyle style;
    style.fontSize = 20;
    float w = Advances(U"ab", 20);
    struct Case {
        TextAnchor anchor;
        float x;
        int row;  // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::UpperCenter, (200 - w) / 2, 0},
        {TextAnchor::UpperRight, 200 - w, 0},
        {TextAnchor::MiddleLeft, 0, 1},
        {TextAnchor::MiddleCenter, (200 - w) / 2, 1},
        {TextAnchor::LowerRight, 200 - w, 2},
    };
    for (const Case& c : cases) {
        style.alignment = c.anchor;
        auto layout = TextLayout::Layout(fonts, "ab", style, 200, 100);
        float h = layout.bounds.h;
        // The expected y uses the measured height because the font decides how tall a line is.
        float y = c.row == 0 ? 0 : c.row == 1 ? (100 - h) / 2 : 100 - h;
        EXPECT_FLOAT_EQ(layout.runs[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.runs[0].y, y) << static_cast<int>(c.anchor);
    }
    // A box without width centres on x = 0 (world labels).
    style.alignment = TextAnchor::MiddleCenter;
    auto centred = TextLayout::Layout(fonts, "ab", style, 0, 0);
    // With no width the free space is 0 - w, and half of that is -w / 2.
    EXPECT_FLOAT_EQ(centred.bounds.x, -w / 2);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    TextStyle style;
    style.bestFit = true;
    style.bestFitMin = 8;
    style.bestFitMax = 40;
    // With wrapping on, a larger size could fit by spreading over several lines in the 100 pixel
    // height.
    style.wrap = false;
    // The box is exactly as wide as the text at size 20, so 20 has to be accepted without any
    // slack.
    float width = Advances(U"안녕하세요", 20);
    auto layout = TextLayout::Layout(fonts, "안녕하세요", style, width, 100);
    EXPECT_EQ(layout.fontSize, 20);
    EXPECT_LE(layout.bounds.w, width);
    // Confirms that size 21 is too wide, so 20 really is the largest fit.
    EXPECT_GT(Advances(U"안녕하세요", 21), width);
    // Nothing fits: the minimum size is used.
    EXPECT_EQ(TextLayout::Layout(fonts, "안녕하세요", style, 5, 100).fontSize, 8);
}

TEST_F(TextLayoutTest, SizeTagsRaiseTheirLine) {
    TextStyle style;
    style.fontSize = 12;
    auto small = TextLayout::Layout(fonts, "a", style, 0, 0);
    auto mixed = TextLayout::Layout(fonts, "a<size=40>B</size>", style, 0, 0);
    // 40 is more than three times 12, so a factor of 2 leaves room for rounding in the font
    // metrics.
    EXPECT_GT(mixed.bounds.h, small.bounds.h * 2);
    ASSERT_EQ(mixed.runs.size(), 2u);
    EXPECT_EQ(mixed.runs[1].size, 40);
    // Baselines line up: the small run starts lower in the line.
    EXPECT_GT(mixed.runs[0].top, mixed.runs[1].top);
}

// Neither path can be opened, so Get gives null, yet layout and advances must still return usable
// numbers.
TEST(TextLayoutMissingFont, UsesFallbackMetricsInsteadOfFailing) {
    FontLibrary fonts(FontSettings{"/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"});
    EXPECT_EQ(fonts.Get(FontStyle::Normal, 20), nullptr);
    TextStyle style;
    style.fontSize = 20;
    auto layout = TextLayout::Layout(fonts, "abc", style, 0, 0);
    // Layout falls back to 12 per character at size 20, which is a different value from the fixed
    // 10 of GlyphAdvance.
    EXPECT_FLOAT_EQ(layout.preferredWidth, 3 * 12.0f);
    EXPECT_EQ(fonts.GlyphAdvance(U'a', 20, FontStyle::Normal), FontLibrary::FallbackAdvance);
}

}  // namespace
}  // namespace engine::render
