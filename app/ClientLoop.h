#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class FrameLoop;
class Scene;
namespace render {
class Graphics;
class RenderWorld;
}  // namespace render
namespace ui {
class ClientWindow;
}  // namespace ui
}  // namespace engine

// The client's part of the frame loop on a window: after each scene frame it
// presents what the scene drew and pumps the window's events into the input
// state, until the window closes or a quit is asked. Frames are paced by the
// display. Its camera follows the local player once it is in the world.
class ClientLoop {
public:
    struct Options {
        // Frames to run; 0 runs until the window closes.
        int frames = 0;
        // Where the last frame drawn is saved as PNG (empty: not saved).
        std::string screenshot;
    };

    // Opens the window and hooks into the loop; the scene is the loop's.
    ClientLoop(Options options, engine::Scene& scene, engine::FrameLoop& loop);
    ~ClientLoop();
    ClientLoop(const ClientLoop&) = delete;
    ClientLoop& operator=(const ClientLoop&) = delete;

private:
    void AfterFrame();

    Options options;
    engine::FrameLoop& loop;
    std::unique_ptr<engine::ui::ClientWindow> client;
    std::unique_ptr<engine::render::Graphics> graphics;
    engine::render::RenderWorld* world = nullptr;
    double lastFrameTime = 0.0;
};
