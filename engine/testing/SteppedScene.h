#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"

namespace engine::testing {

// A scene on a hand-stepped clock. Tests advance time frame by frame and never sleep:
//
//   engine::testing::SteppedScene s;
//   auto& o = s.scene.CreateObject("Npc");
//   s.Step();              // one frame of 0.1 s
//   s.StepSeconds(2.0);    // 20 frames of 0.1 s
class SteppedScene {
public:
    static constexpr double kDefaultFrame = 0.1;

    ManualClock clock;
    Scene scene{clock, "Test"};

    // Advances the clock by dt and runs one frame.
    void Step(double dt = kDefaultFrame);
    void StepFrames(int frames, double dt = kDefaultFrame);
    // Frames of dt until `seconds` have passed (the last one shorter when needed).
    void StepSeconds(double seconds, double dt = kDefaultFrame);
};

}  // namespace engine::testing
