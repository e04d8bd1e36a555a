#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace engine::ui {

// Finds widgets by a path of child names, "Window/Buttons/OK": each part is a
// direct child's name, inactive children included, the first of equal names.
class ElementPath {
public:
    static GameObject* Find(GameObject& from, std::string_view path);
    // As Find, but throws std::out_of_range naming the part that is missing.
    static GameObject& Get(GameObject& from, std::string_view path);
};

}  // namespace engine::ui
