#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Label;

// A choice among text options. The caption shows the chosen option; a click
// opens the list under the interface's root, last (on top), over a blocker
// that closes it when clicked beside the list. The list items are named
// "Item 0", "Item 1", ... each with a "Label".
class Dropdown : public Selectable, public PointerClickHandler {
public:
    static void DeclareFields(FieldTable& fields);

    UiEvent<int> onValueChanged;

    const std::vector<std::string>& Options() const { return options; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);

    int Value() const { return value; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    Label* CaptionText() const { return caption.Get(); }
    void SetCaptionText(Label* label);

    // Height of a list item in layout units; 0 takes the dropdown's height.
    float itemHeight = 0;
    render::Color listColor{1, 1, 1, 1};
    render::Color itemLabelColor{0.1f, 0.1f, 0.1f, 1};

    void Show();
    void Hide();
    bool IsExpanded() const { return list.Get() != nullptr; }
    GameObject* List() const { return list.Get(); }

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    void Set(int index, bool notify);

    std::vector<std::string> options;
    int value = 0;
    Handle<Label> caption;
    Handle<GameObject> list;
};

}  // namespace engine::ui
