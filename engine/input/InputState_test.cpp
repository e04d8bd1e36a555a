/*
 * Checks the per-frame behaviour of InputState by feeding it built SDL events or injection calls
 * between calls to Frame and reading the queries. The cases cover edges that last one frame, the
 * flipped y axis, the filtering of mouse events made up from touches, touch ids and phases, axis
 * smoothing, named buttons and text order. Many expected numbers depend on the fixture's default
 * step of 0.1 s.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

namespace engine::input {
namespace {

// The event starts zeroed, so the modifier bits that HandleEvent passes to EditKey are 0.
SDL_Event KeyEvent(Uint32 type, Key key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The default which of 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID marks the event as
// made up from a touch.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// x and y are fractions of the screen, not pixels. A touchId of 1 differs from SDL_MOUSE_TOUCHID,
// so HandleEvent does not drop the event.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class InputStateTest : public ::testing::Test {
protected:
    // Starts a new frame, which ends the edges of the one before. Call it before sending the
    // events that belong to that frame.
    void Frame(float dt = 0.1f) { input.BeginFrame(++frame, dt); }
    InputState input;
    int64_t frame = 0;
};

TEST_F(InputStateTest, KeyDownHeldUpAcrossFrames) {
    Frame();
    input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
    EXPECT_TRUE(input.GetKeyDown(SDLK_TAB));
    EXPECT_TRUE(input.GetKey(SDLK_TAB));
    EXPECT_FALSE(input.GetKeyUp(SDLK_TAB));

    Frame();
    input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_TAB, true));  // auto-repeat is no new press
    // BeginFrame cleared the first edge and the repeat added none, while the key itself stays
    // held.
    EXPECT_FALSE(input.GetKeyDown(SDLK_TAB));
    EXPECT_TRUE(input.GetKey(SDLK_TAB));

    Frame();
    input.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_TAB));
    EXPECT_TRUE(input.GetKeyUp(SDLK_TAB));
    EXPECT_FALSE(input.GetKey(SDLK_TAB));

    Frame();
    EXPECT_FALSE(input.GetKeyUp(SDLK_TAB));
}

TEST_F(InputStateTest, PressAndReleaseInOneFrameShowsBothEdges) {
    Frame();
    input.PressKey(SDLK_ESCAPE);
    input.ReleaseKey(SDLK_ESCAPE);
    // Down and up edges are kept in separate sets, so the release does not erase the press.
    EXPECT_TRUE(input.GetKeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(input.GetKeyUp(SDLK_ESCAPE));
    EXPECT_FALSE(input.GetKey(SDLK_ESCAPE));
}

TEST_F(InputStateTest, MouseButtonsAndPositionInScreenSpaceWithYUp) {
    input.SetScreenSize(1280, 720);
    Frame();
    input.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 20));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 100);
    // 720 - 20 = 700, measured from the bottom.
    EXPECT_FLOAT_EQ(input.MousePosition().y, 700);

    Frame();
    input.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 20));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_FALSE(input.GetMouseButton(1));
    // An index outside the three buttons reads false instead of reaching past the array.
    EXPECT_FALSE(input.GetMouseButton(7));
}

TEST_F(InputStateTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    Frame();
    input.TouchDown(1, {10, 10});
    input.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(input.GetMouseButton(0));
    // Neither the injected touch nor the filtered event counts as a sign of a mouse.
    EXPECT_FALSE(input.HasMouse());
}

TEST_F(InputStateTest, WheelGivesScrollSignAndAxis) {
    Frame();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = -1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    input.HandleEvent(e);
    EXPECT_LT(input.ScrollDelta(), 0);
    // One wheel step of -1 times the mouse axis scale of 0.1.
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse ScrollWheel"), -0.1f);
    Frame();
    EXPECT_EQ(input.ScrollDelta(), 0);
}

TEST_F(InputStateTest, TouchesGetSmallStableIdsAndPerFrameDeltas) {
    input.SetScreenSize(1000, 500);
    Frame();
    input.HandleEvent(FingerEvent(SDL_FINGERDOWN, 7001, 0.1f, 0.2f));
    input.HandleEvent(FingerEvent(SDL_FINGERDOWN, 7002, 0.5f, 0.5f));
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 100);
    // 0.2 of 500 is 100 from the top, which is 400 from the bottom.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 400);

    Frame();
    input.HandleEvent(FingerEvent(SDL_FINGERMOTION, 7001, 0.12f, 0.2f));
    input.HandleEvent(FingerEvent(SDL_FINGERMOTION, 7001, 0.15f, 0.2f));
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Moved);
    // The finger stood at 100 when the frame began and ends at 150. The delta is the full 50, not
    // the 30 since the first of the two motions.
    EXPECT_NEAR(input.FindTouch(0)->deltaPosition.x, 50, 1e-3);
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Stationary);

    Frame();
    input.HandleEvent(FingerEvent(SDL_FINGERUP, 7001, 0.15f, 0.2f));
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
    // The finger was lifted where it stood at the start of the frame, so the end brings no
    // movement.
    EXPECT_EQ(input.FindTouch(0)->deltaPosition.x, 0);
    // The ended touch is still listed, so callers can see its last phase.
    EXPECT_EQ(input.TouchCount(), 2);

    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FindTouch(0), nullptr);
    // The freed small id goes to the next finger.
    input.HandleEvent(FingerEvent(SDL_FINGERDOWN, 7003, 0.9f, 0.9f));
    EXPECT_NE(input.FindTouch(0), nullptr);
    // The second finger has moved up to index 0 of the list but keeps its id of 1.
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputStateTest, TapWithinOneFrameBeginsThenEnds) {
    Frame();
    input.TouchDown(5, {10, 10});
    input.TouchUp(5, {10, 10});
    ASSERT_EQ(input.TouchCount(), 1);
    // The end is held back, so a tap shorter than a frame is still seen to begin.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputStateTest, KeyAxesRawAndSmoothed) {
    Frame();
    input.PressKey(SDLK_d);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
    input.PressKey(SDLK_LEFT);
    // D gives +1 and the left arrow gives -1, so they cancel.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    input.ReleaseKey(SDLK_LEFT);
    input.PressKey(SDLK_s);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), -1);

    // Smoothing follows at 3 per second (0.3 per 0.1 s frame), up to 1.
    Frame();
    // The keys were pressed after the last BeginFrame, so this is their first step: 1 * 3 * 0.1.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.3f);
    // Five more steps would reach 1.8 without the clamp.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);

    // Reversing starts from rest.
    input.ReleaseKey(SDLK_d);
    input.PressKey(SDLK_a);
    Frame();
    // The value of 1 is dropped to 0 first and then steps by -0.3; gliding would have given 0.7.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.3f);

    input.ReleaseKey(SDLK_a);
    Frame();
    // The remaining 0.3 is no longer than one step, so it snaps to rest.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Unknown"), 0);
}

TEST_F(InputStateTest, NamedButtonsReadTheirBoundKeys) {
    Frame();
    // Submit is bound to both Return and the keypad's Enter; either one is enough.
    input.PressKey(SDLK_KP_ENTER);
    EXPECT_TRUE(input.GetButtonDown("Submit"));
    EXPECT_TRUE(input.GetButton("Submit"));
    EXPECT_FALSE(input.GetButton("Jump"));
    // A name without a binding reads false rather than failing.
    EXPECT_FALSE(input.GetButton("Unbound"));

    input.BindButton("Attack", {SDLK_z});
    input.PressKey(SDLK_z);
    EXPECT_TRUE(input.GetButtonDown("Attack"));
    Frame();
    input.ReleaseKey(SDLK_z);
    EXPECT_TRUE(input.GetButtonUp("Attack"));
}

TEST_F(InputStateTest, TextEventsKeepTheirOrderAndEndWithTheFrame) {
    Frame();
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    // The text of an SDL event is a fixed array, so it is copied in with a bound.
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "한");
    input.HandleEvent(edit);
    SDL_Event commit{};
    commit.type = SDL_TEXTINPUT;
    std::snprintf(commit.text.text, sizeof commit.text.text, "%s", "한");
    input.HandleEvent(commit);
    // Sent as a repeat to show that editing keys are recorded even when they make no new press.
    input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    ASSERT_EQ(input.TextEvents().size(), 3u);
    EXPECT_EQ(input.TextEvents()[0].kind, TextEvent::Kind::Composition);
    EXPECT_EQ(input.TextEvents()[1].text, "한");
    EXPECT_EQ(input.TextEvents()[2].key, SDLK_BACKSPACE);
    Frame();
    EXPECT_TRUE(input.TextEvents().empty());
}

}  // namespace
}  // namespace engine::input
