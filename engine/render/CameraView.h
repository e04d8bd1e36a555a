#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Geometry.h"

namespace engine::render {

// A ray from a camera into the world.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The math of an orthographic camera looking along +z at the x-y plane (world
// y up). Screen space is in pixels of the camera's output (the window or its
// target texture) with the origin at the bottom left and y up, like the input
// layer's; the viewport is normalised in that space.
struct CameraView {
    // World position of the camera (its parents' offsets included).
    Vector3 position;
    // Half the visible height in world units.
    float orthographicSize = 5.0f;
    RectF viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float nearClipPlane = 0.3f;
    // Size of the output in pixels.
    float outputWidth = 1280.0f;
    float outputHeight = 720.0f;

    // The viewport in output pixels (bottom-left origin).
    RectF PixelRect() const;
    // Width / height of the pixel rectangle.
    float Aspect() const;
    // Output pixels per world unit.
    float PixelsPerUnit() const;

    // x, y in screen pixels; z = distance in front of the camera.
    Vector3 WorldToScreen(Vector3 world) const;
    // z of the screen point = distance in front of the camera.
    Vector3 ScreenToWorld(Vector3 screen) const;
    // From the near plane straight along +z.
    Ray ScreenPointToRay(Vector2 screen) const;

    // World x-y -> output pixels with the origin at the top left (for drawing).
    Affine2 WorldToPixels() const;
    // The pixel rectangle with the origin at the top left (clip for drawing).
    RectF DrawRect() const;

    // The viewport that keeps targetAspect (width / height) on a screen of
    // another shape, with bars: a = (w / h) / targetAspect; for a < 1 full width,
    // height a at y (1 - a) / 2; otherwise width 1 / a at x (1 - 1 / a) / 2.
    static RectF Letterbox(float screenWidth, float screenHeight, float targetAspect);
    // Orthographic size that shows 720 pixels of height at pixelsPerUnit and zoom.
    static float OrthographicSizeFor(float pixelsPerUnit, int zoom);
    // value rounded to the grid 1 / (pixelsPerUnit * zoom), halves to even.
    static float SnapToPixelGrid(float value, float pixelsPerUnit, int zoom);
};

}  // namespace engine::render
