/*
 * Turns user gestures into sequences of frames. Every gesture goes through Step, which opens the
 * input frame, applies the injected events, advances the clock and then runs the scene, so the
 * scene sees the new input and time together.
 */
#include "engine/ui/UiDriver.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace engine::ui {

void UiDriver::Step(const std::function<void(input::InputState&)>& inject, double deltaTime) {
    // Input is stamped with the number of the frame about to run, one past the scene's current
    // count.
    input.BeginFrame(scene.GetTime().FrameCount() + 1, static_cast<float>(deltaTime));
    if (inject) inject(input);
    clock.Advance(deltaTime);
    scene.RunFrame();
}

void UiDriver::Click(Vector2 screen, int button) {
    Step([&](input::InputState& in) {
        in.MoveMouse(screen);
        in.PressMouse(button);
    });
    Step([&](input::InputState& in) { in.ReleaseMouse(button); });
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps, int button) {
    Step([&](input::InputState& in) {
        in.MoveMouse(from);
        in.PressMouse(button);
    });
    // Starts at 1 because the press frame already covered the start point. From 0 to 100 in 5
    // steps the mouse visits 20, 40, 60, 80 and 100; the gesture takes steps + 2 frames.
    for (int i = 1; i <= steps; ++i) {
        Vector2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        Step([&](input::InputState& in) { in.MoveMouse(at); });
    }
    Step([&](input::InputState& in) { in.ReleaseMouse(button); });
}

void UiDriver::Key(input::Key key) {
    Step([&](input::InputState& in) {
        // The key is reported both as held down and as an editing key.
        in.PressKey(key);
        in.EditKey(key);
    });
    Step([&](input::InputState& in) { in.ReleaseKey(key); });
}

void UiDriver::Commit(std::string utf8) {
    Step([&](input::InputState& in) { in.CommitText(utf8); });
}

void UiDriver::Compose(std::string utf8) {
    Step([&](input::InputState& in) { in.ComposeText(utf8); });
}

Vector2 UiDriver::CenterOf(GameObject& widget) {
    RectTransform* rt = widget.GetComponent<RectTransform>();
    if (!rt) throw std::invalid_argument("UiDriver::CenterOf: \"" + widget.Name() + "\" has no layout rectangle");
    return rt->ScreenRect().Center();
}

}  // namespace engine::ui
