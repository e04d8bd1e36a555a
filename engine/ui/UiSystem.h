#pragma once

#include "engine/core/FrameSystems.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::input {
class InputState;
}

namespace engine::render {
class FontLibrary;
class Graphics;
class SpriteLibrary;
class Renderer;
class TextRenderer;
}  // namespace engine::render

namespace engine::ui {

class Canvas;
class RectTransform;
class ScrollRect;

// The interface of one scene, kept as the scene's service. Each frame it
// feeds the input to the event system (input phase), lays every canvas out
// and clamps the scroll views (post-late phase) and, once a renderer is
// attached, draws the canvases after the world (render phase).
//
//   auto& ui = engine::ui::UiSystem::Install(scene, input);
//   engine::GameObject& root = ui.CreateCanvas("UI");
class UiSystem {
public:
    // Order of the drawing within the render phase: after the world's cameras.
    static constexpr int kDrawOrder = 100;

    UiSystem(Scene& scene, const input::InputState& input);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Install(Scene& scene, const input::InputState& input);
    // The scene's interface, or null.
    static UiSystem* Of(Scene& scene);

    Scene& GetScene() const { return scene; }
    const input::InputState& Input() const { return input; }
    EventSystem& Events() { return events; }
    const CanvasRegistry& Registry() const { return registry; }
    // Told by canvases and scroll views as they are enabled and disabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas) { registry.Remove(canvas); }
    void Register(ScrollRect& view) { registry.Add(view); }
    void Unregister(ScrollRect& view) { registry.Remove(view); }
    // What the layout passes have changed so far.
    const LayoutStats& LayoutCounts() const { return layoutStats; }

    // Measuring fonts: the attached text renderer's, else a library of our own.
    render::FontLibrary& Fonts();
    void AttachRenderer(render::Renderer& renderer, render::TextRenderer& text);
    void AttachGraphics(render::Graphics& graphics);
    // Where images find the sprites they name; null until graphics are attached.
    render::SpriteLibrary* Sprites() const { return sprites; }
    void SetSprites(render::SpriteLibrary* library) { sprites = library; }
    void DetachRenderer();

    // A root object with a canvas (and its layout rectangle).
    GameObject& CreateCanvas(std::string name);

    // Lays the subtree out now (before reading sizes or setting a scroll
    // position in the same frame).
    void RebuildLayout(RectTransform& root);

    void ProcessEvents();
    void UpdateLayout();
    void Draw();

private:
    Scene& scene;
    const input::InputState& input;
    CanvasRegistry registry;
    EventSystem events;
    LayoutStats layoutStats;
    std::unique_ptr<render::FontLibrary> ownFonts;
    render::Renderer* renderer = nullptr;
    render::TextRenderer* text = nullptr;
    render::SpriteLibrary* sprites = nullptr;
    FrameSystems::SystemId inputSystem = 0, layoutSystem = 0, drawSystem = 0;
};

}  // namespace engine::ui
