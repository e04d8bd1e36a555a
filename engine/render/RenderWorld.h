#pragma once

#include <memory>
#include <vector>

namespace engine {
class Scene;
class Object;
}  // namespace engine

namespace engine::render {

class Camera;
class Drawable;
class Graphics;

// A scene's drawing: its cameras and drawables, drawn in the Render phase.
// Attach adds two systems: "render.world" (order WorldOrder) clears the
// window and draws every camera, "render.present" (order PresentOrder) shows
// the frame. Screen overlays such as the UI add a Render system in between.
class RenderWorld {
public:
    static constexpr int WorldOrder = 0;
    static constexpr int PresentOrder = 1000;

    explicit RenderWorld(Graphics& graphics);

    // Installs a RenderWorld as the scene's service (taking the cameras and
    // drawables it already has) and its systems. present = false leaves the
    // frame unpresented (tests read it back).
    static RenderWorld& Attach(Scene& scene, Graphics& graphics, bool present = true);

    Graphics& GetGraphics() { return graphics; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    // Normally taken from the window at each frame.
    void SetScreenSize(int width, int height);

    void Register(Drawable& drawable);
    void Register(Camera& camera);

    // Enabled cameras of active objects in drawing order: target cameras
    // first, then by depth, then by creation.
    std::vector<Camera*> Cameras() const;
    // Enabled drawables of active objects in drawing order.
    std::vector<Drawable*> Drawables() const;

    // Clears the window and draws every camera.
    void DrawFrame();

private:
    template <class T>
    struct Entry {
        T* item;
        std::shared_ptr<const bool> alive;
    };
    template <class T>
    static void Prune(std::vector<Entry<T>>& entries);

    void DrawCamera(Camera& camera, const std::vector<Drawable*>& drawables);

    Graphics& graphics;
    int screenWidth = 1280;
    int screenHeight = 720;
    mutable std::vector<Entry<Drawable>> drawables;
    mutable std::vector<Entry<Camera>> cameras;
};

}  // namespace engine::render
