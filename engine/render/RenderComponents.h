#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::render {

// Makes the drawing components nameable in templates and scenes:
// "SpriteRenderer", "TextLabel" and "Camera", with their authored fields. The
// program calls it once at start-up, before loading any template; a server
// may too (the components draw nothing in a scene without a RenderWorld).
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine::render
