#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/input/InputState.h"
#include "engine/render/Window.h"

union SDL_Event;

namespace engine::ui {

// The client's window as the frame loop drives it: SDL's events feed the
// input state each frame; the window's drawable size in pixels is the one
// screen size that input, world and interface share, followed on resize;
// pointer positions arrive in points and are turned into those pixels (high
// DPI); closing the window asks to quit; going to the background (a phone
// app switched away, a minimised window) lets go of every touch, key and
// button and tells the listener (which pauses audio), and frames are not
// drawn until it comes back. Presented frames wait for the display.
class ClientWindow {
public:
    explicit ClientWindow(render::WindowSettings settings = DefaultSettings());
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // 1280 x 720, resizable, paced by the display.
    static render::WindowSettings DefaultSettings();

    render::Window& GetWindow() { return *window; }
    render::Renderer& GetRenderer() { return window->GetRenderer(); }
    input::InputState& Input() { return input; }

    // Begins the input's frame and takes every event SDL holds. False once
    // the window was closed (or SDL was asked to quit).
    bool PumpEvents(int64_t frame, float deltaTime);
    // One event, as PumpEvents hands them on.
    void HandleEvent(const SDL_Event& event);

    bool CloseRequested() const { return closeRequested; }
    bool InBackground() const { return background; }
    // Drawable pixels per window point (2 on a high-DPI screen).
    float PixelsPerPoint() const;

    void SetBackgroundListener(std::function<void(bool background)> listener) { onBackground = std::move(listener); }

private:
    void SetBackground(bool on);
    void FollowSize();

    std::unique_ptr<render::Window> window;
    input::InputState input;
    bool closeRequested = false;
    bool background = false;
    std::function<void(bool)> onBackground;
};

}  // namespace engine::ui
