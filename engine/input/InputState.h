#pragma once

#include "engine/core/Vector2.h"
#include "engine/input/KeyTable.h"

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;  // small and stable while the finger is down
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    Vector2 pressPosition;  // where the finger went down
    TouchPhase phase = TouchPhase::Began;
};

// Keyboard activity that text fields consume in order: committed text, the
// IME's uncommitted composition, and editing keys (repeats included).
struct TextEvent {
    enum class Kind { Text, Composition, Key };
    Kind kind = Kind::Text;
    std::string text;        // Text, Composition (empty composition ends it)
    Key key = SDLK_UNKNOWN;  // Key
    uint16_t mods = 0;       // Key: SDL_Keymod bits
};

// The platform's input for one frame: keys, mouse, touches, named axes and
// buttons. Fed by SDL events (HandleEvent) or by the injection calls of tests;
// both go through the same state changes.
//
// Screen space is in pixels with the origin at the bottom-left corner and y
// up, the convention of every screen position in the engine.
//
// A frame: BeginFrame, then the frame's events, then queries.
class InputState {
public:
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    // Ends the previous frame's edges and steps the smoothed axes by deltaTime
    // towards the keys held at that moment (they trail the raw axes by a frame).
    void BeginFrame(int64_t frame, float deltaTime);
    int64_t Frame() const { return frame; }

    void HandleEvent(const SDL_Event& event);

    // Injection (tests, and the SDL path below).
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void MoveMouse(Vector2 position);
    void PressMouse(int button);
    void ReleaseMouse(int button);
    void Scroll(float amount);  // wheel steps, positive away from the user
    // Touches by platform finger id; the state hands out the small ids.
    void TouchDown(int64_t platformFinger, Vector2 position);
    void TouchMove(int64_t platformFinger, Vector2 position);
    void TouchUp(int64_t platformFinger, Vector2 position, bool canceled = false);
    void CommitText(std::string utf8);
    void ComposeText(std::string utf8);
    void EditKey(Key key, uint16_t mods = 0);
    // Lets go of everything held: keys and buttons go up, touches are
    // canceled (the app went to the background and will not hear the ends).
    void ReleaseAll();

    // Keys.
    bool GetKey(Key key) const { return held.count(key) > 0; }
    bool GetKeyDown(Key key) const { return downs.count(key) > 0; }
    bool GetKeyUp(Key key) const { return ups.count(key) > 0; }
    bool AnyKeyDown() const { return !downs.empty(); }

    // Mouse. HasMouse is false until the first mouse event (phones have none).
    bool HasMouse() const { return hasMouse; }
    Vector2 MousePosition() const { return mousePosition; }
    Vector2 MouseDelta() const { return mouseDelta; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Where the button last went down (a press and release can share a frame).
    Vector2 MousePressPosition(int button) const;
    float ScrollDelta() const { return scrollDelta; }

    // Touches, in the order their fingers went down.
    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(static_cast<size_t>(index)).touch; }
    const Touch* FindTouch(int fingerId) const;

    // Named axes: "Horizontal", "Vertical" (arrows and WASD), "Mouse X",
    // "Mouse Y", "Mouse ScrollWheel". Unknown names read 0.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;

    // Named buttons bound to keys ("Jump", "Submit", "Cancel" by default).
    void BindButton(const std::string& name, std::vector<Key> keys);
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    // Text and editing keys of this frame, in arrival order.
    const std::vector<TextEvent>& TextEvents() const { return textEvents; }

private:
    struct TouchSlot {
        int64_t platformFinger = 0;
        Touch touch;
        bool endPending = false;  // lifted in the frame it went down
        bool canceledPending = false;
        Vector2 frameStart;
    };

    struct Axis {
        float raw = 0;
        float smoothed = 0;
    };

    Vector2 FromSdl(float x, float y) const;
    TouchSlot* FindSlot(int64_t platformFinger);
    int LowestFreeFingerId() const;
    float KeyAxis(Key positive, Key positiveAlt, Key negative, Key negativeAlt) const;
    void StepAxis(Axis& axis, float target, float deltaTime);

    int screenWidth = 1280;
    int screenHeight = 720;
    int64_t frame = 0;

    std::set<Key> held, downs, ups;

    bool hasMouse = false;
    Vector2 mousePosition;
    Vector2 mouseDelta;
    bool mouseHeld[kMouseButtons] = {};
    bool mouseDowns[kMouseButtons] = {};
    bool mouseUps[kMouseButtons] = {};
    Vector2 mousePressPositions[kMouseButtons];
    float scrollDelta = 0;

    std::vector<TouchSlot> touches;
    std::vector<TextEvent> textEvents;

    Axis horizontal, vertical;
    std::map<std::string, std::vector<Key>> buttons = {
        {"Jump", {SDLK_SPACE}},
        {"Submit", {SDLK_RETURN, SDLK_KP_ENTER}},
        {"Cancel", {SDLK_ESCAPE}},
    };
};

}  // namespace engine::input
