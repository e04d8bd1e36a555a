/*
 * Paces a scene's frames against its clock. Run keeps a deadline that moves one period per frame
 * and waits only for what is left of it, so a slightly late frame is made up by shorter waits
 * after it.
 */
#include "engine/core/FrameLoop.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Guarded.h"
#include "engine/core/Scene.h"

namespace engine {

FrameLoop::FrameLoop(Scene& scene, double rate)
    : scene(scene), clock(scene.GetTime().GetClock()), framesPerSecond(0.0) {
    SetFramesPerSecond(rate);
    wait = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
}

void FrameLoop::SetFramesPerSecond(double rate) {
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0.0)) throw std::invalid_argument("frames per second must be positive");
    framesPerSecond = rate;
}

void FrameLoop::RunFrame() {
    scene.RunFrame();
    if (onFrame) Guarded("frame hook", scene.Name(), [this] { onFrame(); });
    ++frames;
}

void FrameLoop::Run() {
    Application::ClearQuitRequest();
    double next = clock.MonotonicSeconds();
    while (!Application::QuitRequested()) {
        RunFrame();
        // Counted from the previous deadline, not from now: at 30 frames per second, 10 ms of work
        // leaves about 23 ms to wait.
        next += 1.0 / framesPerSecond;
        double now = clock.MonotonicSeconds();
        if (next > now) {
            wait(next - now);
        } else if (now - next > 1.0) {
            // Far behind (a stall, a debugger): start afresh rather than race.
            next = now;
        }
    }
}

}  // namespace engine
