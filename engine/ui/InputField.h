#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextEditBuffer.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace engine::ui {

class Graphic;
class Image;
class Label;

// A one-line (or multi-line) text field. Selecting it gives it the keyboard
// focus: SDL text input starts with the IME placed at the caret, committed
// text is inserted at the caret, the IME's composition shows uncommitted in
// place, editing keys move and delete. Enter submits (onSubmit, then the edit
// ends), Escape ends the edit, and losing the selection ends it too; every
// end of an edit reports the text through onEndEdit.
class InputField : public Selectable, public PointerClickHandler, public UpdateSelectedHandler {
public:
    static void DeclareFields(FieldTable& fields);

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    const std::string& Text() const { return buffer.Text(); }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    const std::string& Composition() const { return buffer.Composition(); }
    // Byte offset of the caret in Text().
    size_t CaretPosition() const { return buffer.Caret(); }
    void MoveTextEnd();

    // In UTF-16 units; 0 for no limit.
    int CharacterLimit() const { return buffer.CharacterLimit(); }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return buffer.GetContentType(); }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return buffer.GetLineType(); }
    void SetLineType(LineType type) { buffer.SetLineType(type); }
    CharacterValidation GetCharacterValidation() const { return buffer.GetCharacterValidation(); }
    void SetCharacterValidation(CharacterValidation v);
    InputType GetInputType() const { return buffer.GetInputType(); }
    void SetInputType(InputType type);

    // The label that shows the text (its rich text is turned off) and the
    // graphic shown while the field is empty.
    Label* TextComponent() const { return textComponent.Get(); }
    void SetTextComponent(Label* label);
    Graphic* Placeholder() const { return placeholder.Get(); }
    void SetPlaceholder(Graphic* graphic);
    // The caret bar, made under the text label on first use.
    Image* Caret() const { return caret.Get(); }

    bool IsFocused() const { return focused; }
    // Focuses the field (selecting it when it is not).
    void ActivateInputField();
    void DeactivateInputField();
    void Select() override;

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected() override;

protected:
    void OnEnable() override;
    void Tick() override;
    void OnDisable() override;

private:
    void Refresh();
    void PlaceCaret();
    void Changed();

    TextEditBuffer buffer;
    bool focused = false;
    double focusTime = 0;
    Handle<Label> textComponent;
    Handle<Graphic> placeholder;
    Handle<Image> caret;
};

}  // namespace engine::ui
