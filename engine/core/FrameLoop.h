#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Clock;
class Scene;

// Runs a scene's frames at a fixed rate until a quit is requested (SIGINT,
// SIGTERM or Application::RequestQuit). Fixed steps happen inside the scene's
// frame. The client's window loop adds its work through onFrame.
//
//   engine::FrameLoop loop(scene, 30.0);
//   loop.onFrame = [&] { window.Present(); };
//   loop.Run();
class FrameLoop {
public:
    // The scene's clock paces the loop.
    FrameLoop(Scene& scene, double framesPerSecond);

    double FramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(double rate);

    // After each scene frame (a client draws and reads input here). An
    // exception escaping it is logged and the loop goes on.
    std::function<void()> onFrame;
    // Waits that long; a thread sleep by default. Tests step a manual clock.
    std::function<void(double seconds)> wait;

    // One frame: the scene's, then onFrame.
    void RunFrame();
    // Frames until a quit is requested; clears the request at the start.
    void Run();
    int64_t FrameCount() const { return frames; }

private:
    Scene& scene;
    Clock& clock;
    double framesPerSecond;
    int64_t frames = 0;
};

}  // namespace engine
