#pragma once

namespace engine::ui {

enum class Easing { Linear, InCircular };

// An opacity moving from one value to another over a duration, stepped by
// frame time. A duration of 0 or less reaches the target on the first step.
class AlphaTween {
public:
    void Start(float from, float to, float duration, Easing easing = Easing::Linear);
    void Cancel() { running = false; }
    bool Running() const { return running; }
    // Advances by deltaTime and gives the opacity now (the target once done).
    float Step(float deltaTime);

    // The share of the way covered at progress t in 0..1.
    static float Ease(Easing easing, float t);

private:
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    Easing easing = Easing::Linear;
    bool running = false;
};

}  // namespace engine::ui
