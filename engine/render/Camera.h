#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/CameraView.h"
#include "engine/render/Color.h"

namespace engine {
class FieldTable;
class Scene;
}  // namespace engine

namespace engine::render {

class Texture;

enum class CameraClear { SolidColor, Nothing };

// An orthographic camera at its object's world position, looking along +z.
// Several may draw in one frame: those rendering into a target texture first
// (a minimap shown by the UI), then the screen cameras by depth. Screen points
// are pixels of the camera's output with the origin at the bottom left.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    // Normalised viewport of the output (bottom-left origin).
    RectF rect{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f;
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor = Color::Black();
    // Bit n draws objects on layer n.
    uint32_t cullingMask = 0xFFFFFFFFu;
    float nearClipPlane = 0.3f;
    // Render into a texture of this size instead of the screen (0 x 0: screen).
    int targetWidth = 0;
    int targetHeight = 0;
    static constexpr int MaxTargetSize = 8192;

    // Authored under the member names: "orthographicSize" (above 0), "rect",
    // "depth", "clearFlags", "backgroundColor", "cullingMask", "nearClipPlane",
    // "targetWidth" and "targetHeight" (whole numbers in 0..MaxTargetSize).
    static void DeclareFields(FieldTable& fields);

    // The texture drawn into (created at the first frame), or null.
    const std::shared_ptr<Texture>& TargetTexture() const { return target; }

    // The camera's math for its current output size.
    CameraView View() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const { return View().Aspect(); }
    Vector3 WorldToScreenPoint(Vector3 world) const { return View().WorldToScreen(world); }
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return View().ScreenToWorld(screen); }
    Ray ScreenPointToRay(Vector2 screen) const { return View().ScreenPointToRay(screen); }

    // The enabled camera on an object tagged "MainCamera", else the first
    // enabled camera by depth; null when there is none.
    static Camera* Main(const Scene& scene);

protected:
    void OnCreate() override;

private:
    friend class RenderWorld;
    std::shared_ptr<Texture> target;
};

}  // namespace engine::render
