/*
 * Builds the sprite, font and text members in declaration order, since the text renderer is
 * constructed from the already built font library.
 */
#include "engine/render/Graphics.h"

#include "engine/render/Window.h"

namespace engine::render {

Graphics::Graphics(Window& window, std::string assetRoot, FontSettings fontSettings)
    : window(window),
      sprites(window.GetRenderer(), std::move(assetRoot)),
      fonts(std::move(fontSettings)),
      text(window.GetRenderer(), fonts) {}

Renderer& Graphics::GetRenderer() { return window.GetRenderer(); }

}  // namespace engine::render
