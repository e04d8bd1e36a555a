/*
 * Moves the camera towards its target in a frame system that exists only while the component is
 * enabled, and fits the viewport to a fixed aspect ratio once on creation. Follow changes x and y
 * and keeps the camera's own z.
 */
#include "game/client/ClientCameraMMO2D.h"

#include <cmath>

#include "engine/core/FieldTable.h"
#include "engine/core/FramePhase.h"
#include "engine/core/FrameSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

void ClientCameraMMO2D::DeclareFields(engine::FieldTable& fields) {
    fields.Field("snapToGrid", &ClientCameraMMO2D::snapToGrid);
    fields.Field("offset", &ClientCameraMMO2D::offset);
    fields.Field("damp", &ClientCameraMMO2D::damp);
    fields.Field("pixelsToUnits", &ClientCameraMMO2D::pixelsToUnits);
    fields.Field("zoom", &ClientCameraMMO2D::zoom);
}

// The ratio of screen aspect to target aspect gives the bars. For 16:9, a 1600 x 1200 screen gives
// a = 0.75, so the picture is 0.75 high starting at 0.125; 2560 x 1080 gives a = 1.333, so it is
// 0.75 wide starting at 0.125. A screen without size gets the full viewport, which avoids dividing
// by zero.
engine::render::RectF ClientCameraMMO2D::PictureRect(int screenWidth, int screenHeight, float targetAspect) {
    if (screenWidth <= 0 || screenHeight <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight) / targetAspect;
    if (a < 1.0f) return {0.0f, (1.0f - a) / 2.0f, 1.0f, a};
    return {(1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f};
}

void ClientCameraMMO2D::OnCreate() {
    auto* camera = GetGameObject().GetComponent<engine::render::Camera>();
    auto* world = GetScene().FindService<engine::render::RenderWorld>();
    if (camera && world) camera->rect = PictureRect(world->ScreenWidth(), world->ScreenHeight());
}

void ClientCameraMMO2D::OnEnable() {
    system_ =
        GetScene().Systems().Add(engine::FramePhase::PostLate, "camera.follow", [this](engine::Scene&) { Follow(); });
}

void ClientCameraMMO2D::OnDisable() {
    // A handle of 0 means nothing is registered, so a repeated disable removes nothing.
    if (system_ != 0) GetScene().Systems().Remove(system_);
    system_ = 0;
}

void ClientCameraMMO2D::Follow() {
    if (!target) return;
    engine::Transform& own = GetTransform();
    engine::Vector3 at = own.Position();
    engine::Vector3 to = target->Position();
    float dx = to.x - at.x;
    float dy = to.y - at.y;
    if (std::sqrt(dx * dx + dy * dy) > JumpDistance) {
        // The jump lands on the target itself; the offset is then approached by the glide of later
        // frames.
        own.SetPosition({to.x, to.y, at.z});
        return;
    }
    // With damp 5 a frame of 0.02 s covers a tenth of the remaining way. The upper limit keeps
    // frames longer than 0.2 s from overshooting.
    float t = std::fmin(1.0f, std::fmax(0.0f, GetTime().DeltaTime() * damp));
    float x = at.x + (to.x + offset.x - at.x) * t;
    float y = at.y + (to.y + offset.y - at.y) * t;
    if (snapToGrid) {
        // Grid cells per world unit: at 16 x 1, an x of 1.30 becomes 20.8, rounds to 21 and is
        // placed at 1.3125.
        float c = pixelsToUnits * static_cast<float>(zoom);
        x = std::nearbyint(x * c) / c;
        y = std::nearbyint(y * c) / c;
    }
    own.SetPosition({x, y, at.z});
}
