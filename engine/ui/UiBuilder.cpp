/*
 * Assembles each widget as a small object tree: a root from Element, child objects with their own
 * rectangles and graphics, then the widget component, which is handed pointers to the parts it
 * drives. Objects are created in the parent's scene and returned by reference. Text inside widgets
 * comes from one shared helper that fills the root and ignores pointer hits, so presses land on
 * the widget's own graphic unless a builder changes that.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

const render::Color kFieldColor{1, 1, 1, 1};
const render::Color kTextColor{0.1f, 0.1f, 0.1f, 1};
const render::Color kHintColor{0.5f, 0.5f, 0.5f, 1};

// Makes a child label that follows its parent's size, with the inset kept free on both sides. An
// inset of {8, 4} in a 200 by 40 parent leaves a text area of 184 by 32.
Label& StretchedLabel(GameObject& parent, std::string name, std::string text, int fontSize, Vector2 inset = {}) {
    GameObject& o = parent.GetScene().CreateObject(std::move(name), &parent);
    o.AddComponent<RectTransform>().Stretch(inset, -inset);
    Label& l = o.AddComponent<Label>();
    l.SetText(std::move(text));
    l.SetFontSize(fontSize);
    l.SetColor(kTextColor);
    // Text lies over the widget's image; as a raycast target it would be hit in place of that
    // image.
    l.SetRaycastTarget(false);
    return l;
}

}  // namespace

// Common root of the builders. The rectangle is added first, before a graphic or widget component
// that the caller puts on the same object.
GameObject& UiBuilder::Element(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject& o = parent.GetScene().CreateObject(std::move(name), &parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return o;
}

Image& UiBuilder::CreateImage(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                              render::Color color) {
    Image& image = Element(parent, std::move(name), position, size).AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Label& UiBuilder::CreateLabel(GameObject& parent, std::string name, std::string text, Vector2 position, Vector2 size,
                              int fontSize) {
    Label& label = Element(parent, std::move(name), position, size).AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    return label;
}

Button& UiBuilder::CreateButton(GameObject& parent, std::string name, std::string text, Vector2 position,
                                Vector2 size) {
    GameObject& o = Element(parent, std::move(name), position, size);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The label is a child because the root already carries the button's image; it covers the
    // whole button and is centred.
    StretchedLabel(o, "Label", std::move(text), 20).SetAlignment(render::TextAnchor::MiddleCenter);
    return b;
}

Toggle& UiBuilder::CreateToggle(GameObject& parent, std::string name, std::string text, Vector2 position,
                                Vector2 size) {
    GameObject& o = Element(parent, std::move(name), position, size);
    Scene& scene = o.GetScene();
    GameObject& bg = scene.CreateObject("Background", &o);
    RectTransform& br = bg.AddComponent<RectTransform>();
    // Both anchors and the pivot sit at the middle of the left edge, so the box stays there when
    // the toggle is resized. Its side is the toggle's height: a toggle of 150 by 40 gets a box of
    // 40 by 40.
    br.SetAnchors({0, 0.5f}, {0, 0.5f});
    br.SetPivot({0, 0.5f});
    br.SetSizeDelta({size.y, size.y});
    Image& box = bg.AddComponent<Image>();
    GameObject& check = scene.CreateObject("Checkmark", &bg);
    // Four units are kept free on every side, so a box of 40 holds a mark of 32. The mark ignores
    // hits and leaves them to the box beneath it.
    check.AddComponent<RectTransform>().Stretch({4, 4}, {-4, -4});
    Image& mark = check.AddComponent<Image>();
    mark.SetColor(kTextColor);
    mark.SetRaycastTarget(false);
    Toggle& t = o.AddComponent<Toggle>();
    // The two graphics have separate roles: the box is the selectable's target graphic, while the
    // mark is shown and hidden with the on state.
    t.SetTargetGraphic(&box);
    t.SetCheckGraphic(&mark);
    Label& l = StretchedLabel(o, "Label", std::move(text), 20);
    // Replaces the helper's full stretch so that the text starts 8 units right of the box. For 150
    // by 40 it begins at 48 and is 102 wide.
    l.Rect().Stretch({size.y + 8, 0}, {});
    l.SetAlignment(render::TextAnchor::MiddleLeft);
    // The label is part of what a player taps.
    l.SetRaycastTarget(true);
    return t;
}

Slider& UiBuilder::CreateSlider(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject& o = Element(parent, std::move(name), position, size);
    Scene& scene = o.GetScene();
    GameObject& bg = scene.CreateObject("Background", &o);
    bg.AddComponent<RectTransform>().Stretch();
    bg.AddComponent<Image>().SetColor(kHintColor);
    GameObject& fillArea = scene.CreateObject("Fill Area", &o);
    // The area is a plain rectangle without a graphic. It gives the fill a parent of the slider's
    // full size to be measured against.
    fillArea.AddComponent<RectTransform>().Stretch();
    GameObject& fill = scene.CreateObject("Fill", &fillArea);
    RectTransform& fr = fill.AddComponent<RectTransform>();
    fr.Stretch();
    fill.AddComponent<Image>().SetRaycastTarget(false);
    GameObject& handleArea = scene.CreateObject("Handle Slide Area", &o);
    handleArea.AddComponent<RectTransform>().Stretch();
    GameObject& handle = scene.CreateObject("Handle", &handleArea);
    RectTransform& hr = handle.AddComponent<RectTransform>();
    // The handle is anchored to the left edge over the full height, with a width equal to the
    // slider's height: a slider of 200 by 20 gets a knob of 20 by 20.
    hr.SetAnchors({0, 0}, {0, 1});
    hr.SetSizeDelta({size.y, 0});
    Image& knob = handle.AddComponent<Image>();
    Slider& s = o.AddComponent<Slider>();
    // The widget is wired once all its parts exist; the fill and handle are passed as rectangles,
    // the knob as the graphic.
    s.SetTargetGraphic(&knob);
    s.SetFillRect(&fr);
    s.SetHandleRect(&hr);
    return s;
}

InputField& UiBuilder::CreateInputField(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                                        std::string placeholder) {
    GameObject& o = Element(parent, std::move(name), position, size);
    o.AddComponent<Image>().SetColor(kFieldColor);
    InputField& field = o.AddComponent<InputField>();
    Label& text = StretchedLabel(o, "Text", "", 20, {8, 4});
    text.SetAlignment(render::TextAnchor::MiddleLeft);
    // Entered text stays on one line instead of breaking at the field's width.
    text.SetWrap(false);
    // Uses the same inset and alignment as the text label, so hint and typed text start at the
    // same place. The grey replaces the helper's text colour.
    Label& hint = StretchedLabel(o, "Placeholder", std::move(placeholder), 20, {8, 4});
    hint.SetAlignment(render::TextAnchor::MiddleLeft);
    hint.SetColor(kHintColor);
    hint.SetFontStyle(render::FontStyle::Italic);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

ScrollRect& UiBuilder::CreateScrollView(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject& o = Element(parent, std::move(name), position, size);
    o.AddComponent<Image>().SetColor({0, 0, 0, 0.3f});
    Scene& scene = o.GetScene();
    GameObject& viewport = scene.CreateObject("Viewport", &o);
    RectTransform& vr = viewport.AddComponent<RectTransform>();
    vr.Stretch();
    GameObject& content = scene.CreateObject("Content", &viewport);
    RectTransform& cr = content.AddComponent<RectTransform>();
    // The content spans the viewport's width and hangs from its top edge, with the pivot there
    // too, so added height extends downwards. It starts exactly as tall as the view, which leaves
    // nothing to scroll until the caller enlarges it.
    cr.SetAnchors({0, 1}, {1, 1});
    cr.SetPivot({0.5f, 1});
    cr.SetSizeDelta({0, size.y});
    cr.SetAnchoredPosition({});
    ScrollRect& s = o.AddComponent<ScrollRect>();
    s.SetViewport(&vr);
    s.SetContent(&cr);
    return s;
}

Dropdown& UiBuilder::CreateDropdown(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                                    const std::vector<std::string>& options) {
    GameObject& o = Element(parent, std::move(name), position, size);
    o.AddComponent<Image>().SetColor(kFieldColor);
    Dropdown& d = o.AddComponent<Dropdown>();
    Label& caption = StretchedLabel(o, "Label", "", 20, {8, 0});
    caption.SetAlignment(render::TextAnchor::MiddleLeft);
    // The caption is attached before the options are added, so the dropdown already has its label
    // when its list changes.
    d.SetCaptionText(&caption);
    d.AddOptions(options);
    return d;
}

}  // namespace engine::ui
