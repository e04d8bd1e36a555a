#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/Geometry.h"
#include "game/client/services/CameraMMO2D.h"

namespace engine {
class FieldTable;
}

// The main camera's follow: glides towards the target (jumps when it is far),
// snapped to whole screen pixels, after every late tick of the frame.
class ClientCameraMMO2D : public CameraMMO2D {
public:
    static constexpr float JumpDistance = 20.0f;

    bool snapToGrid = true;
    engine::Vector2 offset{0.0f, 0.0f};
    float damp = 5.0f;
    float pixelsToUnits = 16.0f;
    int zoom = 1;

    static void DeclareFields(engine::FieldTable& fields);

    // The post-late step.
    void Follow();
    // The viewport that keeps the picture at targetAspect on a screen of
    // that size: bars above and below, or left and right.
    static engine::render::RectF PictureRect(int screenWidth, int screenHeight, float targetAspect = 16.0f / 9.0f);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t system_ = 0;
};
