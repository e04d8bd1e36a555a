#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// A scene with an interface and hand-stepped time and input, for operating
// widgets headlessly: build under `root`, then drive.
struct UiTestScene {
    explicit UiTestScene(int screenWidth = 1280, int screenHeight = 720) : input(Sized(screenWidth, screenHeight)) {}

    static input::InputState Sized(int width, int height) {
        input::InputState s;
        s.SetScreenSize(width, height);
        return s;
    }

    ManualClock clock;
    Scene scene{clock};
    input::InputState input;
    UiSystem& ui = UiSystem::Install(scene, input);
    GameObject& root = ui.CreateCanvas("UI");
    UiDriver driver{scene, clock, input};
};

}  // namespace engine::ui
