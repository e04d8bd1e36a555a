#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

// Makes the widget classes known to templates and scenes by "type": the
// layout rectangle, canvas and group, the graphics, the selectables, the
// scroll view and mask, and the layout components, with their authored fields.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine::ui
