/*
 * Drives a hidden window by pushing SDL events by hand and pumping them, then reads the result
 * from the input state. Each test queues events, calls Pump once to take them all in as one frame,
 * and checks close requests, screen size, pointer conversion or the move to the background and
 * back. An event that is pushed but not yet pumped has changed nothing in the client.
 */
#include "engine/ui/ClientWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace engine::ui {
namespace {

class ClientWindowTest : public ::testing::Test {
protected:
    // Starts from the client's own defaults, so the 1280 x 720 checked below is the real default;
    // only visibility and pacing differ, which keeps the pumps from waiting for a display.
    static render::WindowSettings Settings() {
        render::WindowSettings s = ClientWindow::DefaultSettings();
        s.offscreen = s.hidden = true;
        s.vsync = false;
        return s;
    }
    // Carries the SDL id of the given window, so the event reads as that window's own.
    static SDL_Event WindowEvent(ClientWindow& w, Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(w.GetWindow().Handle());
        return e;
    }
    static SDL_Event Of(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
    // The frame number goes up before the call, so the first pump is frame 1 and no two pumps
    // share a number.
    bool Pump() { return client.PumpEvents(++frame, 1.0f / 60); }

    ClientWindow client{Settings()};
    int64_t frame = 0;
};

TEST_F(ClientWindowTest, OpensAt1280x720AndQuitsWhenClosed) {
    EXPECT_EQ(client.Input().ScreenWidth(), 1280);
    EXPECT_EQ(client.Input().ScreenHeight(), 720);
    EXPECT_TRUE(Pump());
    SDL_Event close = WindowEvent(client, SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(client.CloseRequested());

    // A second window, because the first has already been asked to close; SDL_QUIT names no
    // window, yet it must end the pumping as well.
    ClientWindow other{Settings()};
    SDL_Event quit = Of(SDL_QUIT);
    SDL_PushEvent(&quit);
    EXPECT_FALSE(other.PumpEvents(1, 0.0f));
}

TEST_F(ClientWindowTest, TheScreenSizeFollowsTheWindow) {
    client.GetWindow().SetSize(1920, 1080);
    // Queued by hand, so the pump finds a size event whether or not SetSize makes SDL queue one.
    SDL_Event resized = WindowEvent(client, SDL_WINDOWEVENT_SIZE_CHANGED);
    SDL_PushEvent(&resized);
    Pump();
    EXPECT_EQ(client.Input().ScreenWidth(), client.GetWindow().PixelWidth());
    EXPECT_EQ(client.Input().ScreenHeight(), client.GetWindow().PixelHeight());
    EXPECT_EQ(client.Input().ScreenWidth(), 1920);
}

// Pointer positions come in window points and are read in pixels, y up.
TEST_F(ClientWindowTest, MousePointsBecomeScreenPixels) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    SDL_PushEvent(&move);
    Pump();
    // At one pixel per point, the point (100, 50) from the top left becomes (100, 670) from the
    // bottom left.
    float k = client.PixelsPerPoint();
    EXPECT_EQ(client.Input().MousePosition(), (Vector2{100 * k, 720 - 50 * k}));
}

// Switched away, the app hears no ends of what was held: everything is let
// go at once, and the listener pauses what plays.
TEST_F(ClientWindowTest, TheBackgroundReleasesInputAndTellsTheListener) {
    std::vector<bool> heard;
    client.SetBackgroundListener([&](bool bg) { heard.push_back(bg); });
    struct Case {
        SDL_Event away, back;
    };
    const Case cases[] = {
        {Of(SDL_APP_WILLENTERBACKGROUND), Of(SDL_APP_DIDENTERFOREGROUND)},
        {WindowEvent(client, SDL_WINDOWEVENT_MINIMIZED), WindowEvent(client, SDL_WINDOWEVENT_RESTORED)},
    };
    // Both ways of going away run through the same steps on the same client, so the second round
    // also shows that the first left nothing behind.
    for (const Case& c : cases) {
        heard.clear();
        Pump();
        // These go straight into the input state, not through SDL's queue; the pump after them
        // starts a new frame in which the touch still counts.
        client.Input().PressKey(SDLK_a);
        client.Input().MoveMouse({10, 10});
        client.Input().PressMouse(0);
        client.Input().TouchDown(7, {300, 300});
        Pump();
        ASSERT_EQ(client.Input().TouchCount(), 1);
        SDL_Event away = c.away;
        SDL_PushEvent(&away);
        Pump();
        EXPECT_TRUE(client.InBackground());
        EXPECT_FALSE(client.Input().GetKey(SDLK_a));
        // Letting go shows as an ordinary key release in that frame, and the touch stays listed as
        // Canceled until the next pump removes it.
        EXPECT_TRUE(client.Input().GetKeyUp(SDLK_a));
        EXPECT_FALSE(client.Input().GetMouseButton(0));
        EXPECT_EQ(client.Input().GetTouch(0).phase, input::TouchPhase::Canceled);
        SDL_Event back = c.back;
        SDL_PushEvent(&back);
        Pump();
        EXPECT_FALSE(client.InBackground());
        EXPECT_EQ(client.Input().TouchCount(), 0);
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    }
}

}  // namespace
}  // namespace engine::ui
