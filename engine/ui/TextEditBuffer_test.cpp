/*
 * Exercises the text buffer without a scene: typing, composition, limits, deletion, masking and
 * filters. Many inputs are Hangul, three bytes but one UTF-16 unit per character, so mixing up
 * bytes, units and characters would give wrong results.
 */
#include "engine/ui/TextEditBuffer.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

TEST(TextEditBuffer, HangulCompositionShowsUncommittedThenCommits) {
    TextEditBuffer b;
    b.Insert("가");
    b.SetComposition("ㄴ");
    EXPECT_EQ(b.Text(), "가");
    EXPECT_EQ(b.DisplayText(), "가ㄴ");
    b.SetComposition("나");
    EXPECT_EQ(b.DisplayText(), "가나");
    EXPECT_EQ(b.DisplayCaret(), std::string("가나").size());
    // Insert leaves the composition alone. Without clearing it first, the display would show the
    // committed syllable and the composed one together.
    b.SetComposition("");
    b.Insert("나");
    EXPECT_EQ(b.Text(), "가나");
    EXPECT_EQ(b.DisplayText(), "가나");
}

TEST(TextEditBuffer, CompositionAppearsAtTheCaret) {
    TextEditBuffer b;
    b.SetText("하늘");
    // Moves the caret from byte 6 to byte 3, between the two syllables.
    b.MoveLeft();
    b.SetComposition("ㅂ");
    EXPECT_EQ(b.DisplayText(), "하ㅂ늘");
}

TEST(TextEditBuffer, LimitCountsUtf16UnitsAndNeverSplitsACharacter) {
    TextEditBuffer b;
    b.SetCharacterLimit(4);
    EXPECT_TRUE(b.Insert("한국"));
    EXPECT_TRUE(b.Insert("어a가"));  // two units left: 어, a
    EXPECT_EQ(b.Text(), "한국어a");
    EXPECT_FALSE(b.Insert("b"));
    b.SetText("ab");
    // A supplementary character takes two units: it fits in two, not in one.
    EXPECT_TRUE(b.Insert("\U0001F600"));
    EXPECT_EQ(TextEditBuffer::Utf16Length(b.Text()), 4u);
    b.SetText("abc");
    // "abc" leaves one unit of four, and the character needs two, so nothing is inserted.
    EXPECT_FALSE(b.Insert("\U0001F600"));
    EXPECT_EQ(b.Text(), "abc");
}

TEST(TextEditBuffer, LimitCutsTextSetByCode) {
    TextEditBuffer b;
    b.SetCharacterLimit(3);
    b.SetText("하늘마을");
    EXPECT_EQ(b.Text(), "하늘마");
    // Zero lifts the limit but does not bring back the character cut earlier; the caret is at the
    // end for the next insert.
    b.SetCharacterLimit(0);
    EXPECT_TRUE(b.Insert("을"));
    EXPECT_EQ(b.Text(), "하늘마을");
}

TEST(TextEditBuffer, BackspaceAndDeleteRemoveWholeCharacters) {
    TextEditBuffer b;
    b.SetText("가나다");
    EXPECT_TRUE(b.Backspace());
    EXPECT_EQ(b.Text(), "가나");
    b.MoveHome();
    EXPECT_FALSE(b.Backspace());
    EXPECT_TRUE(b.Delete());
    EXPECT_EQ(b.Text(), "나");
    b.MoveCaretToEnd();
    EXPECT_FALSE(b.Delete());
    // At the end of the text this must do nothing rather than read past it.
    b.MoveRight();
    EXPECT_EQ(b.Caret(), b.Text().size());
}

TEST(TextEditBuffer, ContentTypesFilterAndMask) {
    TextEditBuffer digits;
    digits.SetContentType(ContentType::Digits);
    digits.Insert("12a-3 가4");
    EXPECT_EQ(digits.Text(), "1234");

    TextEditBuffer pw;
    pw.SetContentType(ContentType::Password);
    pw.Insert("비번1");
    EXPECT_EQ(pw.Text(), "비번1");
    // The text has 3 + 3 + 1 = 7 bytes, yet the mask and its caret count three characters.
    EXPECT_EQ(pw.DisplayText(), "***");
    EXPECT_EQ(pw.DisplayCaret(), 3u);
}

TEST(TextEditBuffer, CharacterValidations) {
    struct Case {
        CharacterValidation v;
        const char* typed;
        const char* kept;
    };
    // In the Name row the leading space has nothing before it and the second inner space follows a
    // space, so both go. In the Decimal row the second point is dropped and the 2 after it joins
    // the 5.
    const Case cases[] = {
        {CharacterValidation::Integer, "-12-3a", "-123"},
        {CharacterValidation::Decimal, "-1.5.2", "-1.52"},
        {CharacterValidation::Alphanumeric, "ab_1 한", "ab1"},
        {CharacterValidation::Name, " 김  철수", "김 철수"},
        {CharacterValidation::EmailAddress, "a b@c@d.kr", "ab@cd.kr"},
        {CharacterValidation::None, "아무거나 !", "아무거나 !"},
    };
    for (const Case& c : cases) {
        TextEditBuffer b;
        b.SetCharacterValidation(c.v);
        b.Insert(c.typed);
        EXPECT_EQ(b.Text(), c.kept) << c.typed;
    }
    // A minus goes only in front of the number, even when typed later.
    TextEditBuffer n;
    n.SetCharacterValidation(CharacterValidation::Integer);
    n.Insert("42");
    n.Insert("-");
    EXPECT_EQ(n.Text(), "42");
    n.MoveHome();
    n.Insert("-");
    EXPECT_EQ(n.Text(), "-42");
    // The caret now stands behind the first minus, so the text before it is no longer empty.
    n.Insert("-");
    EXPECT_EQ(n.Text(), "-42");

    TextEditBuffer pw;
    // The content type is still Standard here: either of the two password settings is enough to
    // mask.
    pw.SetInputType(InputType::Password);
    pw.Insert("abc");
    EXPECT_EQ(pw.DisplayText(), "***");
}

TEST(TextEditBuffer, SingleLineDropsLineBreaks) {
    TextEditBuffer b;
    b.Insert("a\nb\r");
    EXPECT_EQ(b.Text(), "ab");
    b.SetLineType(LineType::MultiLineNewline);
    // The line type applies to what is inserted from now on; the breaks dropped earlier do not
    // return.
    b.Insert("\nc");
    EXPECT_EQ(b.Text(), "ab\nc");
}

}  // namespace
}  // namespace engine::ui
