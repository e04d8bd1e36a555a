#pragma once

#include "engine/core/Vector2.h"
#include "engine/input/KeyTable.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class GameObject;
class ManualClock;
class Scene;
}  // namespace engine

namespace engine::input {
class InputState;
}

namespace engine::ui {

// Plays input into a scene frame by frame on a hand-stepped clock: the way
// windows are operated headlessly. Each call runs whole frames.
class UiDriver {
public:
    UiDriver(Scene& scene, ManualClock& clock, input::InputState& input) : scene(scene), clock(clock), input(input) {}

    // One frame: the injection runs after the frame's input has begun.
    void Step(const std::function<void(input::InputState&)>& inject = {}, double deltaTime = 1.0 / 60.0);
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    // Mouse: a frame pressing at the point, then a frame releasing there.
    void Click(Vector2 screen, int button = 0);
    // Press at from, move in steps to to (one frame each), release.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int button = 0);
    // A frame with a key pressed and a frame with it released.
    void Key(input::Key key);
    // Text as the platform delivers it: committed, or the IME's composition.
    void Commit(std::string utf8);
    void Compose(std::string utf8);

    // The centre of a widget's rectangle in screen space.
    static Vector2 CenterOf(GameObject& widget);

private:
    Scene& scene;
    ManualClock& clock;
    input::InputState& input;
};

}  // namespace engine::ui
