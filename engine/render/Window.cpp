/*
 * Brings up SDL video, PNG loading, the window and an SDL renderer in that order, then wraps the
 * renderer in the engine's own Renderer. A step that fails undoes SDL video and the window itself
 * before throwing, because the destructor does not run for a constructor that throws. Teardown
 * goes in reverse order of creation.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/render/RenderError.h"

namespace engine::render {

Window::Window(const WindowSettings& settings) {
    // Must come before SDL_InitSubSystem, which reads the variable. The last argument 0 keeps a
    // driver already named in the environment.
    if (settings.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RenderError(std::string("SDL video: ") + SDL_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError(std::string("SDL_image PNG: ") + IMG_GetError());
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, flags);
    if (!window) {
        // Copied before the cleanup, since further SDL calls may replace the message.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("SDL_CreateWindow: " + error);
    }
    Uint32 pacing = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!settings.software)
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | pacing);
    // Reached both when software was asked for and when accelerated creation failed, so
    // IsSoftware() tells what was obtained, not what was requested.
    if (!sdlRenderer) {
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        software = true;
    }
    if (!sdlRenderer) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("SDL_CreateRenderer: " + error);
    }
    renderer = std::make_unique<Renderer>(sdlRenderer);
}

Window::~Window() {
    // The wrapper goes first because it was built on sdlRenderer, which in turn has to go before
    // its window.
    renderer.reset();
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::PixelWidth() const {
    int w = 0, h = 0;
    // Asks the renderer, not the window: on a display scaled by two, a window 1280 wide can give
    // 2560 here.
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    return h;
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(window, width, height); }

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::KeepScreenAwake(bool awake) {
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace engine::render
