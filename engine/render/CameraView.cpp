/*
 * Maps between world units and output pixels using the viewport's pixel rectangle and one scale,
 * both worked out anew at each call, so changed fields take effect at once. WorldToScreen and
 * ScreenToWorld keep y up, while WorldToPixels and DrawRect flip it for drawing.
 */
#include "engine/render/CameraView.h"

#include <cmath>

namespace engine::render {

RectF CameraView::PixelRect() const {
    return {viewport.x * outputWidth, viewport.y * outputHeight, viewport.w * outputWidth, viewport.h * outputHeight};
}

float CameraView::Aspect() const {
    RectF r = PixelRect();
    return r.h > 0.0f ? r.w / r.h : 1.0f;
}

// Only the height sets the scale, so a wider viewport shows more world instead of stretching it:
// 720 rows at size 22.5 give 720 / 45 = 16.
float CameraView::PixelsPerUnit() const {
    return orthographicSize > 0.0f ? PixelRect().h / (2.0f * orthographicSize) : 0.0f;
}

Vector3 CameraView::WorldToScreen(Vector3 world) const {
    RectF r = PixelRect();
    float k = PixelsPerUnit();
    return {r.x + r.w * 0.5f + (world.x - position.x) * k, r.y + r.h * 0.5f + (world.y - position.y) * k,
            world.z - position.z};
}

Vector3 CameraView::ScreenToWorld(Vector3 screen) const {
    RectF r = PixelRect();
    float k = PixelsPerUnit();
    // Without a scale the division below is impossible, so every screen point maps to the camera's
    // own x and y.
    if (k <= 0.0f) return {position.x, position.y, position.z + screen.z};
    return {position.x + (screen.x - r.x - r.w * 0.5f) / k, position.y + (screen.y - r.y - r.h * 0.5f) / k,
            position.z + screen.z};
}

Ray CameraView::ScreenPointToRay(Vector2 screen) const {
    return {ScreenToWorld({screen.x, screen.y, nearClipPlane}), {0.0f, 0.0f, 1.0f}};
}

Affine2 CameraView::WorldToPixels() const {
    RectF r = PixelRect();
    float k = PixelsPerUnit();
    float cx = r.x + r.w * 0.5f;
    float cy = outputHeight - (r.y + r.h * 0.5f);
    // The offsets cancel the camera's position, so that point lands on (cx, cy); -k makes a higher
    // world y a smaller row.
    return {k, 0.0f, 0.0f, -k, cx - position.x * k, cy + position.y * k};
}

RectF CameraView::DrawRect() const {
    RectF r = PixelRect();
    return {r.x, outputHeight - r.y - r.h, r.w, r.h};
}

RectF CameraView::Letterbox(float screenWidth, float screenHeight, float targetAspect) {
    float a = (screenWidth / screenHeight) / targetAspect;
    if (a < 1.0f) return {0.0f, (1.0f - a) / 2.0f, 1.0f, a};
    return {(1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f};
}

float CameraView::OrthographicSizeFor(float pixelsPerUnit, int zoom) {
    return 720.0f / pixelsPerUnit / static_cast<float>(zoom) * 0.5f;
}

float CameraView::SnapToPixelGrid(float value, float pixelsPerUnit, int zoom) {
    float c = pixelsPerUnit * static_cast<float>(zoom);
    return std::nearbyint(value * c) / c;
}

}  // namespace engine::render
