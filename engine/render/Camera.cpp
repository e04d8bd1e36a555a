/*
 * Checks authored camera fields and answers view questions by building a fresh CameraView at each
 * call from the transform, the fields and the output size. Creation registers the camera with the
 * scene's RenderWorld, whose list Main searches later. In a scene without that service Main
 * returns null.
 */
#include "engine/render/Camera.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderJson.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// Serves both target dimensions; the member pointer picks the field. The range is checked as long
// long before narrowing to int, so 4294967296 is refused instead of wrapping to 0. A fractional
// type such as 256.0 is refused as well.
void TargetSizeField(FieldTable& fields, std::string name, int Camera::*member) {
    fields.Custom<Camera>(
        std::move(name),
        [member](Camera& c, const nlohmann::json& j) {
            if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > Camera::MaxTargetSize)
                throw std::invalid_argument(
                    fmt::format("a target size must be a whole number of pixels in 0..{}, not {}",
                                Camera::MaxTargetSize, j.dump()));
            c.*member = j.get<int>();
        },
        [member](const Camera& c) { return nlohmann::json(c.*member); });
}

}  // namespace

void Camera::DeclareFields(FieldTable& fields) {
    fields.Custom<Camera>(
        "orthographicSize",
        [](Camera& c, const nlohmann::json& j) {
            // A camera of size 0 or less would show nothing.
            if (!j.is_number() || !(j.get<float>() > 0.0f))
                throw std::invalid_argument("an orthographic size must be a number above 0, not " + j.dump());
            c.orthographicSize = j.get<float>();
        },
        [](const Camera& c) { return nlohmann::json(c.orthographicSize); });
    fields.Field("rect", &Camera::rect);
    fields.Field("depth", &Camera::depth);
    fields.Field("clearFlags", &Camera::clearFlags);
    fields.Field("backgroundColor", &Camera::backgroundColor);
    fields.Field("cullingMask", &Camera::cullingMask);
    fields.Field("nearClipPlane", &Camera::nearClipPlane);
    TargetSizeField(fields, "targetWidth", &Camera::targetWidth);
    TargetSizeField(fields, "targetHeight", &Camera::targetHeight);
}

CameraView Camera::View() const {
    CameraView v;
    v.position = GetTransform().Position();
    v.orthographicSize = orthographicSize;
    v.viewport = rect;
    v.nearClipPlane = nearClipPlane;
    // Both sides must be above 0 to leave the screen size: 256 x 0 still takes the screen's. With
    // neither a target nor a RenderWorld, the output keeps CameraView's default of 1280 x 720.
    if (targetWidth > 0 && targetHeight > 0) {
        v.outputWidth = static_cast<float>(targetWidth);
        v.outputHeight = static_cast<float>(targetHeight);
    } else if (RenderWorld* world = GetScene().FindService<RenderWorld>()) {
        v.outputWidth = static_cast<float>(world->ScreenWidth());
        v.outputHeight = static_cast<float>(world->ScreenHeight());
    }
    return v;
}

// The cast drops the fraction: a viewport 0.8888889 wide on 1024 pixels covers 910.2 and is
// reported as 910.
int Camera::PixelWidth() const { return static_cast<int>(View().PixelRect().w); }
int Camera::PixelHeight() const { return static_cast<int>(View().PixelRect().h); }

// The first tagged camera in the list wins, even if an untagged one comes before it. Neither the
// enabled state nor the depth is looked at here: both rest on what RenderWorld::Cameras returns
// and in which order.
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
