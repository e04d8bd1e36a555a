/*
 * Pins down CameraView's numbers: letterboxing, orthographic sizes, grid snapping, conversions in
 * both directions and the flipped drawing space. CameraView is a plain struct, so the tests fill
 * in its fields directly and need no scene or window.
 */
#include "engine/render/CameraView.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

constexpr float kSixteenNine = 16.0f / 9.0f;

TEST(CameraView, LetterboxKeeps16To9WithBars) {
    struct Case {
        float w, h;
        RectF expected;
    };
    // For 1440 x 720, a = 2 / 1.7777778 = 1.125, so the width is 1 / 1.125 = 0.8888889 and each
    // side bar is half the rest, 0.0555556. For 720 x 1280, a = 0.5625 / 1.7777778 = 0.3164062
    // becomes the height.
    const Case cases[] = {
        {1280, 720, {0, 0, 1, 1}},
        {1920, 1080, {0, 0, 1, 1}},
        {1024, 768, {0, 0.125f, 1, 0.75f}},           // 4:3: bars above and below
        {1440, 720, {0.0555556f, 0, 0.8888889f, 1}},  // 2:1: bars left and right
        {720, 1280, {0, 0.3417969f, 1, 0.3164062f}},  // portrait phone
        {2400, 1080, {0.1, 0, 0.8f, 1}},              // 20:9 phone
    };
    for (const Case& c : cases) {
        RectF r = CameraView::Letterbox(c.w, c.h, kSixteenNine);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.expected.y, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.w, c.expected.w, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.h, c.expected.h, 1e-6) << c.w << "x" << c.h;
    }
}

TEST(CameraView, OrthographicSizeAndPixelSnapping) {
    // 720 / 16 = 45 units fit the height, and half of that is 22.5. Zoom 2 halves it again, and 30
    // pixels per unit give 24 / 2 = 12.
    EXPECT_FLOAT_EQ(CameraView::OrthographicSizeFor(16, 1), 22.5f);
    EXPECT_FLOAT_EQ(CameraView::OrthographicSizeFor(16, 2), 11.25f);
    EXPECT_FLOAT_EQ(CameraView::OrthographicSizeFor(30, 1), 12.0f);
    struct Case {
        float value, ppu;
        int zoom;
        float expected;
    };
    // At 16 pixels per unit the step is 0.0625: 0.1 is 1.6 steps and goes to 2, or 0.125, while
    // 10.51 is 168.16 steps and goes to 168, or 10.5.
    const Case cases[] = {
        {0.03125f, 16, 1, 0.0f},    // half a pixel goes to the even neighbour
        {0.09375f, 16, 1, 0.125f},  // 1.5 pixels -> 2
        {0.1f, 16, 1, 0.125f},     {-0.09375f, 16, 1, -0.125f},
        {10.51f, 16, 1, 10.5f},    {0.03125f, 16, 2, 0.03125f},  // zoom 2: the grid is 1/32
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraView::SnapToPixelGrid(c.value, c.ppu, c.zoom), c.expected) << c.value;
}

TEST(CameraView, ScreenAndWorldConversionsHonourViewportSizeAndPosition) {
    CameraView cam;
    cam.position = {10, 5, -10};
    cam.orthographicSize = 22.5f;  // 16 px per unit on 720 rows
    cam.outputWidth = 1280;
    cam.outputHeight = 720;
    struct Case {
        RectF viewport;
        Vector3 world;
        Vector3 screen;
    };
    // The view is 1280 / 16 = 80 units wide and 45 high, so its bottom-left corner is (10 - 40, 5
    // - 22.5). The camera stands at z = -10, which puts z = 3 at distance 13. The quarter-screen
    // viewport starts at (640, 360) and is 640 x 360, so its centre is (960, 540).
    const Case cases[] = {
        {{0, 0, 1, 1}, {10, 5, 0}, {640, 360, 10}},              // camera centre
        {{0, 0, 1, 1}, {11, 5, 0}, {656, 360, 10}},              // one unit right = 16 px
        {{0, 0, 1, 1}, {10, 27.5f, 0}, {640, 720, 10}},          // top edge
        {{0, 0, 1, 1}, {-30, -17.5f, 3}, {0, 0, 13}},            // bottom-left corner
        {{0, 0.125f, 1, 0.75f}, {10, 5, 0}, {640, 360, 10}},     // letterboxed: centre stays
        {{0, 0.125f, 1, 0.75f}, {11, 5, 0}, {652, 360, 10}},     // 540 rows: 12 px per unit
        {{0.5f, 0.5f, 0.5f, 0.5f}, {10, 5, 0}, {960, 540, 10}},  // a quarter-screen camera
    };
    for (const Case& c : cases) {
        cam.viewport = c.viewport;
        Vector3 s = cam.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
        // Converts the expected point and not s, so an error in one direction cannot cancel out in
        // the other.
        Vector3 w = cam.ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        EXPECT_NEAR(w.z, c.world.z, 1e-3);
    }
}

TEST(CameraView, ScreenPointToRayStartsAtTheNearPlaneAlongZ) {
    CameraView cam;
    cam.position = {2, 3, -10};
    cam.orthographicSize = 5;
    cam.outputWidth = 1000;
    cam.outputHeight = 500;  // 50 px per unit
    Ray ray = cam.ScreenPointToRay({600, 300});
    // The screen centre is (500, 250), so the point lies 100 / 50 = 2 units right and 1 unit up of
    // the camera. The near plane adds 0.3 to z = -10.
    EXPECT_NEAR(ray.origin.x, 4.0f, 1e-5);
    EXPECT_NEAR(ray.origin.y, 4.0f, 1e-5);
    EXPECT_NEAR(ray.origin.z, -9.7f, 1e-5);
    EXPECT_EQ(ray.direction, (Vector3{0, 0, 1}));
    EXPECT_NEAR(ray.GetPoint(9.7f).z, 0.0f, 1e-5);
}

TEST(CameraView, WorldToPixelsFlipsToTopLeftOrigin) {
    CameraView cam;
    cam.orthographicSize = 22.5f;
    cam.viewport = CameraView::Letterbox(1024, 768, kSixteenNine);
    cam.outputWidth = 1024;
    cam.outputHeight = 768;
    Affine2 m = cam.WorldToPixels();
    PointF centre = m.Apply({0, 0});
    EXPECT_NEAR(centre.x, 512.0f, 1e-3);
    EXPECT_NEAR(centre.y, 384.0f, 1e-3);
    PointF up = m.Apply({0, 1});  // one unit up is fewer pixels from the top
    EXPECT_LT(up.y, centre.y);
    RectF clip = cam.DrawRect();
    // The viewport leaves 0.125 x 768 = 96 rows for each bar and 0.75 x 768 = 576 for the picture.
    EXPECT_NEAR(clip.y, 96.0f, 1e-3);
    EXPECT_NEAR(clip.h, 576.0f, 1e-3);
}

}  // namespace
}  // namespace engine::render
