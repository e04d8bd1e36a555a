/*
 * Keeps the options and one chosen index, and builds the open list as scene objects each time it
 * is shown. A click on the dropdown switches between Show and Hide; a click on a row goes through
 * SetValue, which corrects the index, updates the caption and tells the listeners, and then Hide.
 * The list handle alone says whether the dropdown is open.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

void Dropdown::DeclareFields(FieldTable& f) {
    Selectable::DeclareFields(f);
    f.Field("captionText", &Dropdown::caption);
    f.Field("options", &Dropdown::options);
    f.Field("value", &Dropdown::value);
    f.Field("itemHeight", &Dropdown::itemHeight);
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Label* label) {
    caption = label;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Label* c = caption.Get()) {
        // With no options even value 0 is out of range, and the caption goes blank instead of
        // reading past the end.
        bool valid = value >= 0 && static_cast<size_t>(value) < options.size();
        c->SetText(valid ? options[static_cast<size_t>(value)] : "");
    }
}

void Dropdown::Set(int index, bool notify) {
    // Out of range indices go to the nearest option: 7 of two options becomes 1. Empty options are
    // handled apart, since std::clamp needs a lower bound that is not above the upper one.
    index = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value) {
        RefreshShownValue();
        return;
    }
    // Stored before the listeners run, so they read the new choice from Value(). Choosing the
    // current option again never gets here and raises no event.
    value = index;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value);
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty()) return;
    Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    if (!canvas) return;
    Scene& scene = GetScene();
    RectTransform& self = *GetGameObject().GetComponent<RectTransform>();
    Rect at = self.ScreenRect();
    float scale = canvas->ScaleFactor();
    Vector2 size = self.Size();
    float rowHeight = itemHeight > 0 ? itemHeight : size.y;

    // A transparent blocker over the whole canvas closes the list on a click beside it.
    GameObject& blocker = scene.CreateObject("Dropdown List", &canvas->GetGameObject());
    blocker.AddComponent<RectTransform>().Stretch();
    blocker.AddComponent<Image>().SetColor(render::Color::Clear());
    blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
    list = &blocker;

    GameObject& content = scene.CreateObject("Content", &blocker);
    RectTransform& cr = content.AddComponent<RectTransform>();
    float height = rowHeight * static_cast<float>(options.size());
    cr.SetSizeDelta({size.x, height});
    // Half the scaled height below the dropdown's lower edge, so the list hangs from it: two rows
    // of 40 at scale 1.5 are 120 pixels high, which puts the position 60 pixels down.
    cr.SetPosition({at.Center().x, at.y - height * scale * 0.5f});
    content.AddComponent<Image>().SetColor(listColor);

    Label* captionLabel = caption.Get();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item = scene.CreateObject("Item " + std::to_string(i), &content);
        RectTransform& ir = item.AddComponent<RectTransform>();
        // Rows hang from the content's top edge at its full width; with rows of 40, row 2 sits at
        // -80.
        ir.SetAnchors({0, 1}, {1, 1});
        ir.SetPivot({0.5f, 1});
        ir.SetSizeDelta({0, rowHeight});
        ir.SetAnchoredPosition({0, -rowHeight * static_cast<float>(i)});
        item.AddComponent<Image>().SetColor(listColor);
        // Captured by value, because the callback runs long after the loop has ended.
        int index = static_cast<int>(i);
        item.AddComponent<Button>().onClick.AddListener([this, index] {
            SetValue(index);
            Hide();
        });
        GameObject& labelObj = scene.CreateObject("Label", &item);
        labelObj.AddComponent<RectTransform>().Stretch({8, 0}, {-8, 0});
        Label& label = labelObj.AddComponent<Label>();
        label.SetText(options[i]);
        label.SetColor(itemLabelColor);
        // Lets the pointer through to the item, whose Button takes the click.
        label.SetRaycastTarget(false);
        label.SetAlignment(render::TextAnchor::MiddleLeft);
        if (captionLabel) {
            label.SetFontSize(captionLabel->FontSize());
            label.SetFontStyle(captionLabel->GetFontStyle());
        }
    }
}

void Dropdown::Hide() {
    GameObject* l = list.Get();
    if (!l) return;
    // Cleared first, so IsExpanded is already false and a second Hide returns at once while the
    // list is being taken down.
    list = nullptr;
    l->SetActive(false);
    GetScene().Destroy(*l);
}

}  // namespace engine::ui
