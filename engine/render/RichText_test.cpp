/*
 * Checks Parse, Strip and Escape by comparing the runs or text that come out. A table covers the
 * tags and the malformed forms that must stay as text, and a chat line joins Escape and Parse to
 * show that typed tags have no effect on colour, style or size.
 */
#include "engine/render/RichText.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

const Color kWhite = Color::White();
const Color kRed{1, 0, 0, 1};
// Alpha 80 in hex is 128, hence 128 / 255.
const Color kGreenHalf{0, 1, 0, 128 / 255.0f};

TEST(RichText, TagsSplitRunsAndMalformedTagsStayAsText) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const FontStyle N = FontStyle::Normal, B = FontStyle::Bold, I = FontStyle::Italic;
    const Case cases[] = {
        {"plain", {{"plain", kWhite, N, 20}}},
        {"a<color=#FF0000>b</color>c", {{"a", kWhite, N, 20}, {"b", kRed, N, 20}, {"c", kWhite, N, 20}}},
        {"<COLOR=#00ff0080>x</Color>", {{"x", kGreenHalf, N, 20}}},
        {"<color=#FF0000></color>", {}},
        {"<b>굵게</b> <i>기울임</i>", {{"굵게", kWhite, B, 20}, {" ", kWhite, N, 20}, {"기울임", kWhite, I, 20}}},
        {"<b><i>x</i></b>", {{"x", kWhite, FontStyle::BoldAndItalic, 20}}},
        {"<size=30>big</size>s", {{"big", kWhite, N, 30}, {"s", kWhite, N, 20}}},
        {"<color=#F00>x</color>", {{"<color=#F00>x</color>", kWhite, N, 20}}},
        {"<colour=#FF0000>x", {{"<colour=#FF0000>x", kWhite, N, 20}}},
        {"a < b > c", {{"a < b > c", kWhite, N, 20}}},
        {"</color>x", {{"</color>x", kWhite, N, 20}}},
        {"<size=abc>x", {{"<size=abc>x", kWhite, N, 20}}},
        {"<size=200>x", {{"x", kWhite, N, 200}}},
        {"<size=201>x", {{"<size=201>x", kWhite, N, 20}}},
        {"<size=99999999999>x", {{"<size=99999999999>x", kWhite, N, 20}}},
        {"<color=#FF0000>open", {{"open", kRed, N, 20}}},
        {"<color=#FF0000>r<color=#00ff0080>g</color>r</color>",
         {{"r", kRed, N, 20}, {"g", kGreenHalf, N, 20}, {"r", kRed, N, 20}}},
        {"<", {{"<", kWhite, N, 20}}},
    };
    // The base look is white, normal and 20, so a run with other values got them from a tag. The
    // text is printed on failure to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text, kWhite, N, 20, true), c.runs) << c.text;
}

TEST(RichText, PlainModeKeepsTagsAsText) {
    auto runs = RichText::Parse("<b>x</b>", kWhite, FontStyle::Normal, 12, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
}

TEST(RichText, StripRemovesValidTagsOnly) {
    // <x> is no known tag, so it stays.
    EXPECT_EQ(RichText::Strip("<color=#FF0000>HP</color> <b>10</b> <x>"), "HP 10 <x>");
}

// A chat line: our coloured prefix, then what the player typed, which must
// show exactly as typed whatever tags it holds.
TEST(RichText, EscapedPlayerTextShowsLiterally) {
    const char* typed[] = {
        "<color=#FF0000>(Info)</color> 서버 점검", "</color><b>운영자</b>", "<noparse>끝</noparse> 뒤",
        "</NoParse><color=#00FF00>초록",           "닫히지 않은 <i",        "",
    };
    Color gold{1.0f, 0.84f, 0.0f, 1.0f};
    for (const char* t : typed) {
        std::string line = "<color=#FFD700>[길드]</color> " + RichText::Escape(t);
        std::vector<TextRun> runs = RichText::Parse(line, Color::White(), FontStyle::Normal, 20, true);
        ASSERT_FALSE(runs.empty()) << t;
        EXPECT_EQ(runs[0].text, "[길드]") << t;
        // D7 in hex is 215, and 215 / 255 is about 0.843, so gold's 0.84 matches only within a
        // tolerance.
        EXPECT_NEAR(runs[0].color.g, gold.g, 0.01f) << t;
        std::string rest;
        // Run 0 is the prefix. The later runs must add up to the space after it and the typed
        // text, all in the base look, however many runs there are.
        for (size_t i = 1; i < runs.size(); ++i) {
            rest += runs[i].text;
            EXPECT_EQ(runs[i].color, Color::White()) << t;
            EXPECT_EQ(runs[i].style, FontStyle::Normal) << t;
            EXPECT_EQ(runs[i].size, 20) << t;
        }
        EXPECT_EQ(rest, std::string(" ") + t) << t;
    }
}

}  // namespace
}  // namespace engine::render
