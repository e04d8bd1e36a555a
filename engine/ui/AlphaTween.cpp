/*
 * Moves an opacity between two values by summed frame time: Start resets the clock, and Step maps
 * elapsed over duration through Ease.
 */
#include "engine/ui/AlphaTween.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void AlphaTween::Start(float start, float target, float seconds, Easing curve) {
    from = start;
    to = target;
    duration = seconds;
    elapsed = 0.0f;
    easing = curve;
    running = true;
}

float AlphaTween::Ease(Easing e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (e == Easing::InCircular) return 1.0f - std::sqrt(1.0f - t * t);
    return t;
}

float AlphaTween::Step(float deltaTime) {
    if (!running) return to;
    elapsed += deltaTime;
    // Testing the duration first keeps the division below from dividing by zero.
    if (duration <= 0.0f || elapsed >= duration) {
        running = false;
        return to;
    }
    return from + (to - from) * Ease(easing, elapsed / duration);
}

}  // namespace engine::ui
