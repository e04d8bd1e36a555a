/*
 * Owns the window and feeds SDL's events into the UI's input state. PumpEvents opens an input
 * frame, takes the current size and drains the event queue through HandleEvent; it returns false
 * once closing is requested. Entering the background releases held input, and a change either way
 * is passed to the onBackground callback.
 */
#include "engine/ui/ClientWindow.h"

#include <SDL.h>

namespace engine::ui {

namespace {

// Touches arrive as touches and the mouse as the mouse, never one made up
// from the other. Hints are read when SDL starts, so this runs first.
render::WindowSettings WithInputHints(render::WindowSettings settings) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return settings;
}

}  // namespace

// The hints are set while the window's argument is evaluated, hence before the window's own
// constructor runs.
ClientWindow::ClientWindow(render::WindowSettings settings)
    : window(std::make_unique<render::Window>(WithInputHints(std::move(settings)))) {
    FollowSize();
}

render::WindowSettings ClientWindow::DefaultSettings() {
    render::WindowSettings s;
    s.width = 1280;
    s.height = 720;
    s.resizable = true;
    s.vsync = true;
    return s;
}

// A window 1280 points wide with 2560 drawable pixels gives 2. A width of 0 gives 1 instead of a
// division by zero.
float ClientWindow::PixelsPerPoint() const {
    int points = 0, h = 0;
    SDL_GetWindowSize(window->Handle(), &points, &h);
    return points > 0 ? static_cast<float>(window->PixelWidth()) / static_cast<float>(points) : 1.0f;
}

void ClientWindow::FollowSize() { input.SetScreenSize(window->PixelWidth(), window->PixelHeight()); }

bool ClientWindow::PumpEvents(int64_t frame, float deltaTime) {
    // Opened before polling, so the events below land in the new frame.
    input.BeginFrame(frame, deltaTime);
    FollowSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    return !closeRequested;
}

void ClientWindow::SetBackground(bool on) {
    // One switch can be reported by several events, such as the will and did pair; the first one
    // acts and the repeats do nothing.
    if (background == on) return;
    background = on;
    // The default branch of HandleEvent drops events in the background, so a key's release could
    // go unseen and leave the key held.
    if (on) input.ReleaseAll();
    if (onBackground) onBackground(on);
}

void ClientWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closeRequested = true; return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: SetBackground(true); return;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: SetBackground(false); return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closeRequested = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: SetBackground(true); break;
                case SDL_WINDOWEVENT_RESTORED: SetBackground(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: FollowSize(); break;
                default: break;
            }
            return;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Window points -> drawable pixels.
            float k = PixelsPerPoint();
            // The event is const, so a copy is scaled. The cast drops the fraction: 101 points at
            // 1.5 become 151 pixels.
            SDL_Event scaled = event;
            if (event.type == SDL_MOUSEMOTION) {
                scaled.motion.x = static_cast<Sint32>(static_cast<float>(event.motion.x) * k);
                scaled.motion.y = static_cast<Sint32>(static_cast<float>(event.motion.y) * k);
            } else {
                scaled.button.x = static_cast<Sint32>(static_cast<float>(event.button.x) * k);
                scaled.button.y = static_cast<Sint32>(static_cast<float>(event.button.y) * k);
            }
            input.HandleEvent(scaled);
            return;
        }
        default:
            // SDL gives touch positions as fractions of the window, so they need no scaling here.
            if (!background) input.HandleEvent(event);
            return;
    }
}

}  // namespace engine::ui
