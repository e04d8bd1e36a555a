/*
 * Drives an input field through a test scene with clicks, keys, composed and committed text, then
 * checks the stored text, the label, the hint, the caret and the events raised. The fixture builds
 * the field and records its events in three lists. Most inputs are Hangul, where a syllable is one
 * UTF-16 unit but three UTF-8 bytes, so mixing up byte offsets and character counts shows up.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() : field(UiBuilder::CreateInputField(t.root, "Name", {0, 0}, {400, 50}, "이름을 입력하세요")) {
        field.onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field.onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        field.onSubmit.AddListener([this](const std::string& s) { submits.push_back(s); });
    }
    Label& Shown() { return *ElementPath::Get(field.GetGameObject(), "Text").GetComponent<Label>(); }
    Graphic& Hint() { return *ElementPath::Get(field.GetGameObject(), "Placeholder").GetComponent<Label>(); }
    // Uses a click instead of ActivateInputField, so the pointer's route to the focus is covered
    // as well.
    void Focus() { t.driver.Click(UiDriver::CenterOf(field.GetGameObject())); }

    // Declared before the scene: listeners still run while it is torn down.
    std::vector<std::string> changes, ends, submits;
    UiTestScene t;
    // Bound to an object built under t.root, so it has to be declared after the scene.
    InputField& field;
};

TEST_F(InputFieldTest, HangulCompositionShowsUncommittedThenCommits) {
    Focus();
    ASSERT_TRUE(field.IsFocused());
    // Focus alone does not hide the hint; displayed text does.
    EXPECT_TRUE(Hint().Enabled());

    t.driver.Compose("ㅎ");
    EXPECT_EQ(Shown().Text(), "ㅎ");
    EXPECT_EQ(field.Text(), "");
    EXPECT_FALSE(Hint().Enabled());
    // Each composition replaces the one before, so the label ends with one syllable, not three.
    t.driver.Compose("하");
    t.driver.Compose("한");
    EXPECT_EQ(Shown().Text(), "한");
    EXPECT_TRUE(changes.empty());

    // Commit and the next syllable's composition arrive in one frame.
    t.driver.Step([](input::InputState& in) {
        in.CommitText("한");
        in.ComposeText("ㄱ");
    });
    EXPECT_EQ(field.Text(), "한");
    EXPECT_EQ(Shown().Text(), "한ㄱ");
    // Only the uncommitted syllable is underlined.
    EXPECT_EQ(Shown().UnderlineBegin(), 3u);
    // Both 한 and ㄱ take three bytes, which puts the composition at bytes 3 to 6.
    EXPECT_EQ(Shown().UnderlineEnd(), 6u);
    t.driver.Step([](input::InputState& in) {
        in.ComposeText("");
        in.CommitText("국");
    });
    EXPECT_EQ(field.Text(), "한국");
    // One entry for each commit; the composition steps in between raised no change.
    EXPECT_EQ(changes, (std::vector<std::string>{"한", "한국"}));
    // An empty range means no underline.
    EXPECT_EQ(Shown().UnderlineEnd(), Shown().UnderlineBegin());

    // Backspace while composing belongs to the IME; afterwards it deletes a syllable.
    t.driver.Compose("ㅇ");
    t.driver.Key(SDLK_BACKSPACE);
    EXPECT_EQ(field.Text(), "한국");
    t.driver.Compose("");
    t.driver.Key(SDLK_BACKSPACE);
    EXPECT_EQ(field.Text(), "한");
}

TEST_F(InputFieldTest, CharacterLimitCountsUtf16Units) {
    field.SetCharacterLimit(4);
    Focus();
    t.driver.Commit("하늘");
    // The first commit used two of the four units, so two of these three syllables fit.
    t.driver.Commit("마을이");
    EXPECT_EQ(field.Text(), "하늘마을");
    // The IME may still show a composition past the limit; it is cut when committed.
    t.driver.Compose("ㅇ");
    EXPECT_EQ(Shown().Text(), "하늘마을ㅇ");
    t.driver.Step([](input::InputState& in) {
        in.ComposeText("");
        in.CommitText("이");
    });
    EXPECT_EQ(field.Text(), "하늘마을");
    EXPECT_EQ(Shown().Text(), "하늘마을");
}

TEST_F(InputFieldTest, EnterSubmitsAndEndsTheEdit) {
    Focus();
    t.driver.Commit("안녕");
    // The keypad's Enter has to act like the main one, which a later test presses.
    t.driver.Key(SDLK_KP_ENTER);
    EXPECT_EQ(submits, (std::vector<std::string>{"안녕"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"안녕"}));
    // The object may still be selected at this point; it is the lost focus that makes the field
    // ignore the next commit.
    EXPECT_FALSE(field.IsFocused());
    // Typing after the edit ended goes nowhere.
    t.driver.Commit("x");
    EXPECT_EQ(field.Text(), "안녕");
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEditWithoutSubmitting) {
    Focus();
    t.driver.Commit("파티 구함");
    // The click lands outside the field and takes the selection away, which ends the edit through
    // OnDeselect.
    t.driver.Click({5, 5});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"파티 구함"}));
    EXPECT_TRUE(submits.empty());
}

TEST_F(InputFieldTest, CaretMovesWithTheTextAndEditingKeys) {
    Focus();
    t.driver.Commit("가나다");
    ASSERT_NE(field.Caret(), nullptr);
    float end = field.Caret()->Rect().ScreenRect().x;
    t.driver.Key(SDLK_LEFT);
    t.driver.Key(SDLK_LEFT);
    float middle = field.Caret()->Rect().ScreenRect().x;
    EXPECT_LT(middle, end);
    // Two steps left from the end put the caret behind 가, so Delete removes 나.
    t.driver.Key(SDLK_DELETE);
    EXPECT_EQ(field.Text(), "가다");
    t.driver.Key(SDLK_HOME);
    t.driver.Commit("라");
    EXPECT_EQ(field.Text(), "라가다");
    field.MoveTextEnd();
    // The caret is a byte offset: 9 for these three syllables.
    EXPECT_EQ(field.CaretPosition(), field.Text().size());
    // The caret starts at the label's left edge when empty.
    field.SetText("");
    float left = ElementPath::Get(field.GetGameObject(), "Text").GetComponent<RectTransform>()->ScreenRect().x;
    // With no text both measured widths are 0, which leaves a left-aligned caret at the edge; in a
    // centred label it would stand in the middle.
    EXPECT_NEAR(field.Caret()->Rect().ScreenRect().x, left, 0.01);
}

TEST_F(InputFieldTest, ContentTypesAndNonInteractableFields) {
    field.SetContentType(ContentType::Digits);
    Focus();
    // The letter is dropped and the digits around it are kept; the commit is not refused as a
    // whole.
    t.driver.Commit("12a3");
    EXPECT_EQ(field.Text(), "123");
    field.SetContentType(ContentType::Password);
    EXPECT_EQ(Shown().Text(), "***");

    field.SetInteractable(false);
    // The focus is given up in the field's tick, not in SetInteractable, so a frame has to pass.
    t.driver.Step();
    EXPECT_FALSE(field.IsFocused());
    Focus();
    EXPECT_FALSE(field.IsFocused());
}

TEST_F(InputFieldTest, SelectingFromCodeFocusesAndKeepsNoEarlierKeys) {
    // Committed before the field has the focus, so this text must not turn up in it later.
    t.driver.Commit("무시");
    field.Select();
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(t.ui.Events().Selected(), &field.GetGameObject());
    t.driver.Commit("네");
    EXPECT_EQ(field.Text(), "네");
    t.driver.Key(SDLK_RETURN);
    EXPECT_FALSE(field.IsFocused());
    // Activating from code focuses it again, selected or not.
    t.ui.Events().SetSelected(nullptr);
    // With nothing selected, activation has to select the object itself, or no keys would reach
    // it.
    field.ActivateInputField();
    EXPECT_EQ(t.ui.Events().Selected(), &field.GetGameObject());
    t.driver.Commit("요");
    // Activation puts the caret at the end, so the new syllable follows the old one.
    EXPECT_EQ(field.Text(), "네요");
}

}  // namespace
}  // namespace engine::ui
