#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine::render {

CameraView Camera::View() const {
    CameraView v;
    v.position = GetTransform().Position();
    v.orthographicSize = orthographicSize;
    v.viewport = rect;
    v.nearClipPlane = nearClipPlane;
    if (targetWidth > 0 && targetHeight > 0) {
        v.outputWidth = static_cast<float>(targetWidth);
        v.outputHeight = static_cast<float>(targetHeight);
    } else if (RenderWorld* world = GetScene().FindService<RenderWorld>()) {
        v.outputWidth = static_cast<float>(world->ScreenWidth());
        v.outputHeight = static_cast<float>(world->ScreenHeight());
    }
    return v;
}

int Camera::PixelWidth() const { return static_cast<int>(View().PixelRect().w); }
int Camera::PixelHeight() const { return static_cast<int>(View().PixelRect().h); }

Camera* Camera::Main(const Scene& scene) {
    if (RenderWorld* world = scene.FindService<RenderWorld>()) {
        auto cameras = world->Cameras();
        for (Camera* c : cameras)
            if (c->GetGameObject().CompareTag("MainCamera")) return c;
        return cameras.empty() ? nullptr : cameras.front();
    }
    return nullptr;
}

void Camera::OnCreate() {
    if (RenderWorld* world = GetScene().FindService<RenderWorld>()) world->Register(*this);
}

}  // namespace engine::render
