#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/Color.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Button;
class Dropdown;
class Image;
class InputField;
class Label;
class ScrollRect;
class Slider;
class Toggle;

// Builds the standard widgets in code, with the child structure the widgets
// expect. Positions are anchored positions from the parent's centre, sizes
// layout units. Child names (for paths in tests):
//   Button      "Label"
//   Toggle      "Background/Checkmark", "Label"
//   Slider      "Background", "Fill Area/Fill", "Handle Slide Area/Handle"
//   InputField  "Text", "Placeholder"
//   ScrollView  "Viewport/Content"
//   Dropdown    "Label"
class UiBuilder {
public:
    static GameObject& Element(GameObject& parent, std::string name, Vector2 position = {}, Vector2 size = {100, 100});
    static Image& CreateImage(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                              render::Color color = render::Color::White());
    static Label& CreateLabel(GameObject& parent, std::string name, std::string text, Vector2 position, Vector2 size,
                              int fontSize = 20);
    static Button& CreateButton(GameObject& parent, std::string name, std::string text, Vector2 position, Vector2 size);
    static Toggle& CreateToggle(GameObject& parent, std::string name, std::string text, Vector2 position, Vector2 size);
    static Slider& CreateSlider(GameObject& parent, std::string name, Vector2 position, Vector2 size);
    static InputField& CreateInputField(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                                        std::string placeholder = "");
    static ScrollRect& CreateScrollView(GameObject& parent, std::string name, Vector2 position, Vector2 size);
    static Dropdown& CreateDropdown(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                                    const std::vector<std::string>& options);
};

}  // namespace engine::ui
