#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine::render {

struct WindowSettings {
    std::string title = "haneul";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false;
    // Skip the accelerated renderer (tests that compare pixels).
    bool software = false;
    // Use SDL's offscreen video driver unless SDL_VIDEODRIVER names another:
    // no display needed, frames are read back with Renderer::ReadPixels.
    bool offscreen = false;
    // Frames wait for the display's refresh when presented.
    bool vsync = false;
};

// The client's one window with its renderer. Initialises SDL video on
// construction and shuts it down on destruction; a dedicated server never
// creates one. Under SDL_VIDEODRIVER=offscreen it works without a display.
class Window {
public:
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window; }
    Renderer& GetRenderer() { return *renderer; }
    bool IsSoftware() const { return software; }

    // Drawable size in pixels (equals the window size without high-DPI scaling).
    int PixelWidth() const;
    int PixelHeight() const;

    void SetSize(int width, int height);
    void SetFullscreen(bool fullscreen);
    // Keeps the screen from dimming or locking while the game runs.
    void KeepScreenAwake(bool awake);

private:
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool software = false;
};

}  // namespace engine::render
