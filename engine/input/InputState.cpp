/*
 * Turns SDL events and direct injection calls into per-frame input that can be queried. BeginFrame
 * clears the edges, deltas and text of the last frame, advances the touch phases and steps the key
 * axes; events then add to that state. Held keys, held buttons and live touches carry over between
 * frames. Touches pass through slots that tie the platform's finger id to a small id, and a slot
 * outlasts its finger until the end has been visible for a frame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine::input {
namespace {

// Per-second rates of the smoothed key axes: the value follows a held key at
// kAxisSensitivity and falls back to rest at kAxisGravity.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;
// Mouse axes read pixels and wheel steps scaled to small numbers.
constexpr float kMouseAxisScale = 0.1f;

// Translates SDL's button numbers to the indices of the mouse arrays. Other buttons give -1, which
// ValidButton turns away, so they move the pointer but press nothing.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

bool ValidButton(int button) { return button >= 0 && button < InputState::kMouseButtons; }

}  // namespace

// Set this before handling events: FromSdl and the finger scaling use the size current at that
// moment, and positions already stored are not converted again.
void InputState::SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

void InputState::BeginFrame(int64_t newFrame, float deltaTime) {
    frame = newFrame;
    downs.clear();
    ups.clear();
    std::fill(std::begin(mouseDowns), std::end(mouseDowns), false);
    std::fill(std::begin(mouseUps), std::end(mouseUps), false);
    mouseDelta = {};
    scrollDelta = 0;
    textEvents.clear();

    // Fingers reported as ended last frame leave now; their ids become free.
    std::erase_if(touches, [](const TouchSlot& s) {
        return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
    });
    // Runs after the removal above, so a touch that changes to Ended or Canceled here stays
    // readable for this whole frame and leaves at the next BeginFrame.
    for (TouchSlot& s : touches) {
        // Baseline for this frame's movement; TouchMove measures from here however many moves
        // arrive.
        s.frameStart = s.touch.position;
        s.touch.deltaPosition = {};
        if (s.endPending) {
            s.touch.phase = s.canceledPending ? TouchPhase::Canceled : TouchPhase::Ended;
            s.endPending = false;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }

    StepAxis(horizontal, KeyAxis(SDLK_RIGHT, SDLK_d, SDLK_LEFT, SDLK_a), deltaTime);
    StepAxis(vertical, KeyAxis(SDLK_UP, SDLK_w, SDLK_DOWN, SDLK_s), deltaTime);
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float InputState::KeyAxis(Key positive, Key positiveAlt, Key negative, Key negativeAlt) const {
    float v = 0;
    if (GetKey(positive) || GetKey(positiveAlt)) v += 1;
    if (GetKey(negative) || GetKey(negativeAlt)) v -= 1;
    return v;
}

void InputState::StepAxis(Axis& axis, float target, float deltaTime) {
    axis.raw = target;
    if (target == 0) {
        float step = kAxisGravity * deltaTime;
        // Snaps to 0 when the rest is no longer than one step. At 0.1 s the step is 0.3, so 0.2
        // becomes 0 rather than overshooting to -0.1.
        axis.smoothed = std::abs(axis.smoothed) <= step ? 0 : axis.smoothed - std::copysign(step, axis.smoothed);
        return;
    }
    // Turning round starts from rest rather than gliding through zero.
    if (axis.smoothed * target < 0) axis.smoothed = 0;
    axis.smoothed = std::clamp(axis.smoothed + target * kAxisSensitivity * deltaTime, -1.0f, 1.0f);
}

// SDL counts y downwards from the top: with a height of 720, y = 20 becomes 700.
Vector2 InputState::FromSdl(float x, float y) const { return {x, static_cast<float>(screenHeight) - y}; }

void InputState::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat makes no new press edge, yet EditKey below still records it so that a
            // held backspace keeps deleting in text fields.
            if (!e.key.repeat) PressKey(e.key.keysym.sym);
            EditKey(e.key.keysym.sym, e.key.keysym.mod);
            break;
        case SDL_KEYUP: ReleaseKey(e.key.keysym.sym); break;
        case SDL_TEXTINPUT: CommitText(e.text.text); break;
        case SDL_TEXTEDITING: ComposeText(e.edit.text); break;
        // Mouse events that SDL makes up from touches are dropped: touches
        // arrive as touches, the mouse only as the mouse.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) MoveMouse(FromSdl(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                // Moves first, because PressMouse stores the current position as the place of the
                // press.
                MoveMouse(FromSdl(e.button.x, e.button.y));
                PressMouse(MouseButtonIndex(e.button.button));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                MoveMouse(FromSdl(e.button.x, e.button.y));
                ReleaseMouse(MouseButtonIndex(e.button.button));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float y = e.wheel.preciseY;
                // SDL reports flipped scrolling with its sign reversed; negating it restores the
                // usual direction.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                Scroll(y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse of the mouse filter: touches that SDL makes up from the mouse are
            // dropped, so one click does not arrive twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives finger positions as fractions of the window. On a 1000 by 500 screen,
            // (0.1, 0.2) scales to (100, 100) and flips to (100, 400).
            Vector2 p =
                FromSdl(e.tfinger.x * static_cast<float>(screenWidth), e.tfinger.y * static_cast<float>(screenHeight));
            if (e.type == SDL_FINGERDOWN)
                TouchDown(e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERMOTION)
                TouchMove(e.tfinger.fingerId, p);
            else
                TouchUp(e.tfinger.fingerId, p);
            break;
        }
        default: break;
    }
}

void InputState::PressKey(Key key) {
    // The insert succeeds only for a key that was not held, so pressing a held key again makes no
    // second edge.
    if (held.insert(key).second) downs.insert(key);
}

void InputState::ReleaseKey(Key key) {
    if (held.erase(key) > 0) ups.insert(key);
}

void InputState::MoveMouse(Vector2 position) {
    hasMouse = true;
    // Adds up, so several motions in one frame report their total.
    mouseDelta += position - mousePosition;
    mousePosition = position;
}

void InputState::PressMouse(int button) {
    hasMouse = true;
    // A button already held keeps its first press position and makes no new edge.
    if (!ValidButton(button) || mouseHeld[button]) return;
    mouseHeld[button] = true;
    mouseDowns[button] = true;
    mousePressPositions[button] = mousePosition;
}

void InputState::ReleaseMouse(int button) {
    if (!ValidButton(button) || !mouseHeld[button]) return;
    mouseHeld[button] = false;
    mouseUps[button] = true;
}

void InputState::Scroll(float amount) { scrollDelta += amount; }

bool InputState::GetMouseButton(int button) const { return ValidButton(button) && mouseHeld[button]; }
bool InputState::GetMouseButtonDown(int button) const { return ValidButton(button) && mouseDowns[button]; }
bool InputState::GetMouseButtonUp(int button) const { return ValidButton(button) && mouseUps[button]; }
Vector2 InputState::MousePressPosition(int button) const {
    return ValidButton(button) ? mousePressPositions[button] : mousePosition;
}

// Skips touches that have ended or are waiting to end, so a platform id reused at once gets a
// fresh slot instead of reviving the old one. The pointer refers into the vector and must not be
// kept across TouchDown or BeginFrame.
InputState::TouchSlot* InputState::FindSlot(int64_t platformFinger) {
    for (TouchSlot& s : touches) {
        bool live = s.touch.phase != TouchPhase::Ended && s.touch.phase != TouchPhase::Canceled && !s.endPending;
        if (live && s.platformFinger == platformFinger) return &s;
    }
    return nullptr;
}

// Touches that have ended still occupy their id until BeginFrame removes them, so no two listed
// touches share one. The loop stops because a list of n touches cannot use up the ids 0 to n.
int InputState::LowestFreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(touches.begin(), touches.end(), [id](const TouchSlot& s) { return s.touch.fingerId == id; });
        if (!used) return id;
    }
}

void InputState::TouchDown(int64_t platformFinger, Vector2 position) {
    if (FindSlot(platformFinger)) return;
    TouchSlot s;
    s.platformFinger = platformFinger;
    s.touch.fingerId = LowestFreeFingerId();
    s.touch.position = s.touch.pressPosition = position;
    s.touch.phase = TouchPhase::Began;
    s.frameStart = position;
    touches.push_back(s);
}

void InputState::TouchMove(int64_t platformFinger, Vector2 position) {
    TouchSlot* s = FindSlot(platformFinger);
    if (!s) return;
    s->touch.position = position;
    // A finger's first frame reports no movement; later frames report it
    // against where the finger stood when the frame began.
    if (s->touch.phase == TouchPhase::Began) return;
    s->touch.deltaPosition = position - s->frameStart;
    // A finger that returns to its frame start reads as Stationary again, with a zero delta.
    bool moved = s->touch.deltaPosition != Vector2{};
    s->touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
}

void InputState::TouchUp(int64_t platformFinger, Vector2 position, bool canceled) {
    TouchSlot* s = FindSlot(platformFinger);
    if (!s) return;
    // Records the last position and delta before the phase changes. The slot pointer stays valid,
    // since TouchMove neither adds nor removes slots.
    TouchMove(platformFinger, position);
    // A finger lifted in the frame it went down still reports its start; its
    // end shows in the next frame.
    if (s->touch.phase == TouchPhase::Began) {
        // From here FindSlot passes over this slot, so later events for the same platform finger
        // cannot alter it.
        s->endPending = true;
        s->canceledPending = canceled;
        return;
    }
    s->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void InputState::ReleaseAll() {
    // Iterates over a copy because ReleaseKey erases from held.
    for (Key key : std::set<Key>(held)) ReleaseKey(key);
    for (int b = 0; b < kMouseButtons; ++b) ReleaseMouse(b);
    std::vector<int64_t> fingers;
    for (const TouchSlot& s : touches) fingers.push_back(s.platformFinger);
    for (int64_t finger : fingers) {
        // Touches that have already ended are not found and keep their phase. One that began this
        // frame shows Canceled in the next.
        if (TouchSlot* s = FindSlot(finger)) TouchUp(finger, s->touch.position, true);
    }
}

// Also finds touches that ended this frame; returns null when the id is not in use.
const Touch* InputState::FindTouch(int fingerId) const {
    for (const TouchSlot& s : touches) {
        if (s.touch.fingerId == fingerId) return &s.touch;
    }
    return nullptr;
}

void InputState::CommitText(std::string utf8) {
    textEvents.push_back({TextEvent::Kind::Text, std::move(utf8), SDLK_UNKNOWN, 0});
}

void InputState::ComposeText(std::string utf8) {
    textEvents.push_back({TextEvent::Kind::Composition, std::move(utf8), SDLK_UNKNOWN, 0});
}

void InputState::EditKey(Key key, uint16_t mods) { textEvents.push_back({TextEvent::Kind::Key, "", key, mods}); }

// Only the two key axes are smoothed; every other name falls through to the raw reading.
float InputState::GetAxis(const std::string& name) const {
    if (name == "Horizontal") return horizontal.smoothed;
    if (name == "Vertical") return vertical.smoothed;
    return GetAxisRaw(name);
}

// Reads the key sets afresh, so a key pressed after BeginFrame counts at once, while GetAxis waits
// for the next frame.
float InputState::GetAxisRaw(const std::string& name) const {
    if (name == "Horizontal") return KeyAxis(SDLK_RIGHT, SDLK_d, SDLK_LEFT, SDLK_a);
    if (name == "Vertical") return KeyAxis(SDLK_UP, SDLK_w, SDLK_DOWN, SDLK_s);
    if (name == "Mouse X") return mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scrollDelta * kMouseAxisScale;
    return 0;
}

// Replaces any keys bound to the name before. An empty list leaves a button that always reads
// false.
void InputState::BindButton(const std::string& name, std::vector<Key> keys) { buttons[name] = std::move(keys); }

bool InputState::GetButton(const std::string& name) const {
    auto it = buttons.find(name);
    if (it == buttons.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return GetKey(k); });
}

// Looks at each bound key by itself: pressing a second one while the first is held reports down
// again.
bool InputState::GetButtonDown(const std::string& name) const {
    auto it = buttons.find(name);
    if (it == buttons.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return GetKeyDown(k); });
}

bool InputState::GetButtonUp(const std::string& name) const {
    auto it = buttons.find(name);
    if (it == buttons.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return GetKeyUp(k); });
}

}  // namespace engine::input
