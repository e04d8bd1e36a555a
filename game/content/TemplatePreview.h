#pragma once

namespace engine {
class GameObject;
class Template;
}  // namespace engine

// Templates as authored, for reading their components' values without
// running them: each template is built once, under an inactive root of a
// scene of its own, so no component is ever created, enabled or started.
// Main thread only; the previews live for the process.
class TemplatePreview {
public:
    static const engine::GameObject& Of(const engine::Template& source);
};
