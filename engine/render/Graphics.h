#pragma once

#include <memory>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextRenderer.h"

namespace engine::render {

class Renderer;
class Window;

// The client's drawing context, shared by every scene: the window's renderer,
// the sprite sheets under the asset root, the fonts and the label cache.
// Member order keeps every texture alive no longer than the renderer.
class Graphics {
public:
    Graphics(Window& window, std::string assetRoot, FontSettings fonts = {});
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Window& GetWindow() { return window; }
    Renderer& GetRenderer();
    SpriteLibrary& Sprites() { return sprites; }
    FontLibrary& Fonts() { return fonts; }
    TextRenderer& Text() { return text; }

private:
    Window& window;
    SpriteLibrary sprites;
    FontLibrary fonts;
    TextRenderer text;
};

}  // namespace engine::render
