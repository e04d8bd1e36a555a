/*
 * Advances the clock before each frame, so the frame runs at the new time.
 */
#include "engine/testing/SteppedScene.h"

#include <cmath>

namespace engine::testing {

void SteppedScene::Step(double dt) {
    clock.Advance(dt);
    scene.RunFrame();
}

void SteppedScene::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void SteppedScene::StepSeconds(double seconds, double dt) {
    // The 1e-9 absorbs rounding: 0.3 / 0.1 falls just below 3, which floor alone would turn into
    // 2.
    auto whole = static_cast<int>(std::floor(seconds / dt + 1e-9));
    StepFrames(whole, dt);
    double rest = seconds - whole * dt;
    if (rest > 1e-9) Step(rest);
}

}  // namespace engine::testing
