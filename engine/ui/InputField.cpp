/*
 * Connects a TextEditBuffer, which holds the text, caret and IME composition, to the widgets that
 * show it. ActivateInputField gives the focus, whether reached by selection, click or code; while
 * it lasts, OnUpdateSelected applies the frame's text events to the buffer in order. Refresh then
 * copies the buffer's display text to the label, toggles the placeholder and places the caret.
 * DeactivateInputField is the one way out of focus and reports the text through onEndEdit. Tick
 * refreshes too, so a buffer setting changed without a refresh still reaches the view.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <cmath>

namespace engine::ui {
namespace {

constexpr float kCaretWidth = 2.0f;
constexpr double kBlinkPeriod = 1.0;

// SDL's text input calls belong to its video subsystem, so they are skipped where it was not
// started; focus and editing work without them.
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void InputField::DeclareFields(FieldTable& f) {
    Selectable::DeclareFields(f);
    f.Field("textComponent", &InputField::textComponent);
    f.Field("placeholder", &InputField::placeholder);
    // Settings kept in the buffer have no member here to point at, hence the setter and getter
    // pairs. Loading writes straight to the buffer and raises no onValueChanged; OnEnable and Tick
    // bring the view up to date.
    f.Custom<InputField>(
        "characterLimit", [](InputField& i, const nlohmann::json& j) { i.buffer.SetCharacterLimit(j.get<int>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.CharacterLimit()); });
    f.Custom<InputField>(
        "contentType", [](InputField& i, const nlohmann::json& j) { i.buffer.SetContentType(j.get<ContentType>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.GetContentType()); });
    f.Custom<InputField>(
        "lineType", [](InputField& i, const nlohmann::json& j) { i.buffer.SetLineType(j.get<LineType>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.GetLineType()); });
    f.Custom<InputField>(
        "characterValidation",
        [](InputField& i, const nlohmann::json& j) { i.buffer.SetCharacterValidation(j.get<CharacterValidation>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.GetCharacterValidation()); });
    f.Custom<InputField>(
        "inputType", [](InputField& i, const nlohmann::json& j) { i.buffer.SetInputType(j.get<InputType>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.GetInputType()); });
    f.Custom<InputField>(
        "text", [](InputField& i, const nlohmann::json& j) { i.buffer.SetText(j.get<std::string>()); },
        [](const InputField& i) { return nlohmann::json(i.buffer.Text()); });
}

void InputField::OnEnable() {
    // Typed tags must appear as typed, and the underline and caret offsets count bytes of plain
    // text.
    if (Label* label = textComponent.Get()) label->SetRichText(false);
    Refresh();
}

void InputField::SetText(std::string_view text) {
    std::string before = buffer.Text();
    buffer.SetText(text);
    Refresh();
    // Compares the stored text, not the argument, since the buffer may alter what it is given.
    // Setting the same text again raises nothing.
    if (buffer.Text() != before) onValueChanged.Invoke(buffer.Text());
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    buffer.SetText(text);
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    buffer.SetCharacterLimit(limit);
    Refresh();
}

// A new type can change what is shown while the text stays the same: under Password, "123" appears
// as "***".
void InputField::SetContentType(ContentType type) {
    buffer.SetContentType(type);
    Refresh();
}

void InputField::SetCharacterValidation(CharacterValidation v) {
    buffer.SetCharacterValidation(v);
    Refresh();
}

void InputField::SetInputType(InputType type) {
    buffer.SetInputType(type);
    Refresh();
}

void InputField::MoveTextEnd() {
    buffer.MoveCaretToEnd();
    PlaceCaret();
}

void InputField::SetTextComponent(Label* label) {
    textComponent = label;
    if (label) label->SetRichText(false);
    Refresh();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder = graphic;
    Refresh();
}

// If selecting has already focused the field through OnSelect, the second call returns at once; it
// matters when the object was selected before and no OnSelect comes.
void InputField::Select() {
    Selectable::Select();
    ActivateInputField();
}

void InputField::ActivateInputField() {
    if (focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    // Set before SetSelected below, which can lead back here through OnSelect; the check above
    // then stops the second entry.
    focused = true;
    // The blink is counted from here, so the caret starts out visible.
    focusTime = GetScene().GetTime().UnscaledTime();
    // Keys reach the selected object only.
    if (EventSystem* es = Events(); es && es->Selected() != &GetGameObject()) es->SetSelected(&GetGameObject());
    buffer.MoveCaretToEnd();
    if (VideoUp()) SDL_StartTextInput();
    Refresh();
}

// Leaving focus can be asked for several times over, by Enter, a lost selection and OnDisable, but
// the check lets onEndEdit fire once per edit. An unfinished composition is dropped, not
// committed. The event comes last, so listeners find the field already unfocused and may activate
// it again. The selection itself is left alone.
void InputField::DeactivateInputField() {
    if (!focused) return;
    focused = false;
    buffer.SetComposition("");
    if (VideoUp()) SDL_StopTextInput();
    Refresh();
    onEndEdit.Invoke(buffer.Text());
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnPointerClick(PointerEventData& e) {
    // A field whose edit ended with Enter can still be the selected object; the direct call lets a
    // click open it again.
    if (e.button == 0) ActivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Tick() {
    Selectable::Tick();
    // A field made non-interactable in the middle of an edit loses the focus at its next tick.
    if (focused && !IsInteractable()) DeactivateInputField();
    // Repeated on each tick because the caret's blinking and changes to the label's font or
    // rectangle have no event of their own.
    Refresh();
}

// The view is refreshed first, so listeners see the label in step with the text.
void InputField::Changed() {
    Refresh();
    onValueChanged.Invoke(buffer.Text());
}

// Applies events in arrival order, since a commit and the next syllable's composition may share a
// frame. Enter and Escape are just noted in the loop and acted on after it.
void InputField::OnUpdateSelected() {
    if (!focused) return;
    UiSystem* ui = UiSystem::Of(GetScene());
    if (!ui) return;
    bool submit = false, end = false;
    for (const input::TextEvent& ev : ui->Input().TextEvents()) {
        switch (ev.kind) {
            case input::TextEvent::Kind::Text:
                // The committed text takes the composition's place; leaving both would show the
                // syllable twice. If nothing is inserted, the label must still lose the
                // composition, hence the plain Refresh.
                buffer.SetComposition("");
                if (buffer.Insert(ev.text))
                    Changed();
                else
                    Refresh();
                break;
            case input::TextEvent::Kind::Composition:
                buffer.SetComposition(ev.text);
                Refresh();
                break;
            case input::TextEvent::Kind::Key:
                // While the IME composes, it owns the editing keys.
                if (!buffer.Composition().empty()) break;
                switch (ev.key) {
                    case SDLK_BACKSPACE:
                        if (buffer.Backspace()) Changed();
                        break;
                    case SDLK_DELETE:
                        if (buffer.Delete()) Changed();
                        break;
                    // Caret moves leave the text as it is, so they raise no event; PlaceCaret
                    // after the loop shows them.
                    case SDLK_LEFT: buffer.MoveLeft(); break;
                    case SDLK_RIGHT: buffer.MoveRight(); break;
                    case SDLK_HOME: buffer.MoveHome(); break;
                    case SDLK_END: buffer.MoveCaretToEnd(); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        // Enter adds a line break for this line type alone; the others submit.
                        if (buffer.GetLineType() == LineType::MultiLineNewline) {
                            if (buffer.Insert("\n")) Changed();
                        } else {
                            submit = true;
                        }
                        break;
                    // The text typed so far is kept and goes to onEndEdit; there is no onSubmit.
                    case SDLK_ESCAPE: end = true; break;
                    default: break;
                }
                break;
        }
        // Later events of the frame are not applied: "ab", Enter, "c" in one frame submits "ab"
        // and leaves "c" out.
        if (submit || end) break;
    }
    PlaceCaret();
    // Runs while the field is still focused. The buffer is read again for onEndEdit, so a listener
    // that clears the field here makes the edit end with an empty text.
    if (submit) onSubmit.Invoke(buffer.Text());
    if (submit || end) DeactivateInputField();
}

void InputField::Refresh() {
    std::string shown = buffer.DisplayText();
    if (Label* l = textComponent.Get()) {
        l->SetText(shown);
        // The uncommitted syllable is underlined, as IMEs show it.
        if (buffer.Composition().empty())
            l->SetUnderline(0, 0);
        else
            l->SetUnderline(buffer.DisplayCompositionBegin(), buffer.DisplayCaret());
    }
    // Tests the displayed text, composition included, so the hint disappears with the first jamo
    // although Text() is still empty.
    if (Graphic* p = placeholder.Get()) p->SetEnabled(shown.empty());
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Label* label = textComponent.Get();
    if (!label) return;
    Image* bar = caret.Get();
    if (!bar) {
        // The bar is made at the first focus; a field that was never focused has none.
        if (!focused) return;
        GameObject& obj = GetScene().CreateObject("Caret", &label->GetGameObject());
        bar = &obj.AddComponent<Image>();
        // Clicks on the bar must go through to the field beneath it.
        bar->SetRaycastTarget(false);
        bar->SetColor(label->GetColor());
        caret = bar;
    }
    double since = GetScene().GetTime().UnscaledTime() - focusTime;
    // Shown for the first half of each period: 0.3 after focus it is on, at 0.7 off, at 1.2 on
    // again.
    bool blinkOn = std::fmod(since, kBlinkPeriod) < kBlinkPeriod / 2;
    bar->SetEnabled(focused && blinkOn);
    UiSystem* ui = UiSystem::Of(GetScene());
    if (!ui) return;

    // The caret stands after the shown text up to it, placed as the label
    // aligns its (single) line.
    std::string shown = buffer.DisplayText();
    // Has to match the label's font size and style, or the caret drifts away from the drawn
    // letters.
    render::TextStyle style;
    style.fontSize = label->FontSize();
    style.style = label->GetFontStyle();
    style.richText = false;
    render::FontLibrary& fonts = ui->Fonts();
    // The offset counts bytes of the displayed text, which differs from Text() during a
    // composition or under a password mask.
    float before = render::TextLayout::PreferredWidth(fonts, shown.substr(0, buffer.DisplayCaret()), style);
    float full = render::TextLayout::PreferredWidth(fonts, shown, style);
    RectTransform& labelRect = label->Rect();
    Rect r = labelRect.LocalRect();
    // Anchors run in rows of three, so the remainder is the column: 0 left, 1 centre, 2 right.
    int column = static_cast<int>(label->Alignment()) % 3;
    // In a label 200 wide, with text 80 wide and 30 of it before the caret, the caret stands 30,
    // 90 or 150 from the left edge for the three columns.
    float x = r.x + (column == 0 ? 0 : column == 1 ? (r.width - full) / 2 : r.width - full) + before;
    float height = static_cast<float>(label->FontSize()) * 1.2f;
    RectTransform& cr = bar->Rect();
    cr.SetAnchors({0, 0.5f}, {0, 0.5f});
    cr.SetPivot({0, 0.5f});
    cr.SetSizeDelta({kCaretWidth, height});
    // Anchored at the label's left middle, which is r.x from its pivot.
    cr.SetAnchoredPosition({x - r.x, 0});

    if (focused && VideoUp()) {
        Rect screen = cr.ScreenRect();
        int h = ui->Input().ScreenHeight();
        // Screen rectangles have y up and SDL has it down, so the top is measured from the other
        // side: with a height of 1080 and a caret from 100 to 124, y is 956. The width is at least
        // 1 because a bar scaled below one pixel would be cut to 0.
        SDL_Rect ime{static_cast<int>(screen.x), static_cast<int>(static_cast<float>(h) - screen.YMax()),
                     static_cast<int>(std::max(1.0f, screen.width)), static_cast<int>(screen.height)};
        SDL_SetTextInputRect(&ime);
    }
}

}  // namespace engine::ui
