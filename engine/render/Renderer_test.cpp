/*
 * Checks the renderer alone, without a scene: each test opens its own offscreen window, and most
 * draw a few shapes and read the pixels back with a FrameCapture. They cover fills, clamping, PNG
 * output, target textures, clipping, blending, the viewport and mirrored quads. Expected values
 * are exact except for blending, where rounding may differ between renderers.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/FrameCapture.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

TEST(Window, OpensAt1280x720ByDefault) {
    Window window(engine::testing::OffscreenWindow());
    EXPECT_EQ(window.PixelWidth(), 1280);
    EXPECT_EQ(window.PixelHeight(), 720);
    EXPECT_EQ(window.GetRenderer().OutputWidth(), 1280);
}

TEST(Renderer, FillsAndReadsBackPixels) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    r.Clear(Color::Black());
    r.FillRect({10, 20, 30, 40}, {1, 0, 0, 1});
    FrameCapture frame(r);
    EXPECT_EQ(frame.Pixel(10, 20), (Rgba8{255, 0, 0, 255}));
    // The right and bottom edges are exclusive: 10 + 30 = 40 is the first column outside, so (39,
    // 59) is the last pixel filled.
    EXPECT_EQ(frame.Pixel(39, 59), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(40, 20), (Rgba8{0, 0, 0, 255}));
    auto box = frame.Find([](Rgba8 p) { return p.r > 128; });
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (PixelBox{10, 20, 30, 40}));
}

TEST(Renderer, TintChannelsAreClampedWhenDrawing) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    r.Clear(Color::Black());
    r.FillRect({0, 0, 4, 4}, {2.0f, -1.0f, 0.5f, 3.0f});
    FrameCapture frame(r);
    // 2.0 is held at 255 and -1.0 at 0, while 0.5 * 255 = 127.5 rounds up to 128. The alpha of 3.0
    // becomes opaque, so nothing of the black shows through.
    EXPECT_EQ(frame.Pixel(1, 1), (Rgba8{255, 0, 128, 255}));
}

TEST(Renderer, SavesTheFrameAsPng) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    r.Clear({0, 0, 1, 1});
    // The process id keeps test processes that run at the same time from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("haneul_renderer_frame_" + std::to_string(getpid()) + ".png");
    FrameCapture(r).SavePng(path.string());
    SDL_Surface* back = IMG_Load(path.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 1280);
    EXPECT_EQ(back->h, 720);
    SDL_FreeSurface(back);
    std::filesystem::remove(path);
}

TEST(Renderer, RendersIntoATargetTextureAndBack) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    auto target = r.CreateTargetTexture(64, 32, TextureFilter::Nearest);
    // One creation in all, so opening the window has made no counted texture of its own.
    EXPECT_EQ(r.Stats().textureCreations, 1u);
    r.SetTarget(target.get());
    EXPECT_EQ(r.OutputWidth(), 64);
    r.Clear({0, 1, 0, 1});
    // The texture has to be released as the target before it can serve as a source. The window is
    // then cleared to black, so green there can come only from the quad.
    r.SetTarget(nullptr);
    r.Clear(Color::Black());
    // Same size as the texture, 64 x 32, so it is copied without scaling; x = 90 lies just left of
    // it.
    PointF corners[4] = {{100, 100}, {164, 100}, {164, 132}, {100, 132}};
    r.DrawQuad(target.get(), {0, 0, 64, 32}, corners, Color::White());
    FrameCapture frame(r);
    EXPECT_EQ(frame.Pixel(130, 110), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.Pixel(90, 110), (Rgba8{0, 0, 0, 255}));
}

// Plain fills cut by a clip keep the part inside it, however small, in both
// renderers (the software one once dropped stretched texels the clip cut short).
TEST(Renderer, ClippedFillsKeepTheirVisiblePart) {
    for (bool software : {true, false}) {
        WindowSettings s = engine::testing::OffscreenWindow();
        s.software = software;
        Window window(s);
        Renderer& r = window.GetRenderer();
        struct Case {
            RectF fill;
            PixelBox kept;
        };
        // kept is the overlap of the fill with the clip from 0 to 100 on both axes. The last fill
        // runs from -90 to 10, which leaves 10 pixels each way.
        const Case cases[] = {
            {{60, 0, 100, 50}, {60, 0, 40, 50}},  // 40% of the width left
            {{95, 0, 100, 50}, {95, 0, 5, 50}},   // 5%
            {{0, 97, 50, 100}, {0, 97, 50, 3}},   // 3% of the height
            {{-90, -90, 100, 100}, {0, 0, 10, 10}},
        };
        for (const Case& c : cases) {
            r.SetClip(std::nullopt);
            r.Clear(Color::Black());
            r.SetClip(RectF{0, 0, 100, 100});
            r.FillRect(c.fill, {1, 0, 0, 1});
            FrameCapture frame(r);
            auto box = frame.Find([](Rgba8 p) { return p.r > 128; });
            ASSERT_TRUE(box) << "software " << software << " fill x " << c.fill.x << " y " << c.fill.y;
            EXPECT_EQ(*box, c.kept) << "software " << software << " fill x " << c.fill.x << " y " << c.fill.y;
        }
        // A translucent fill still blends over what is there.
        r.SetClip(std::nullopt);
        r.Clear({0, 0, 1, 1});
        r.FillRect({0, 0, 10, 10}, {1, 0, 0, 0.5f});
        Rgba8 p = FrameCapture(r).Pixel(5, 5);
        // Half alpha becomes 128, so red is about 128 and the blue below keeps 255 - 128 = 127.
        EXPECT_NEAR(p.r, 128, 2) << "software " << software;
        EXPECT_NEAR(p.b, 127, 2) << "software " << software;
    }
}

TEST(Renderer, ViewportMovesTheOrigin) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    r.Clear(Color::Black());
    r.SetViewport(RectF{100, 50, 200, 100});
    r.FillRect({0, 0, 10, 10}, Color::White());
    FrameCapture frame(r);
    auto box = frame.Find([](Rgba8 p) { return p.r == 255; });
    ASSERT_TRUE(box);
    // The viewport is still set during the capture, but ReadPixels lifts it while reading, so the
    // box is in window coordinates.
    EXPECT_EQ(*box, (PixelBox{100, 50, 10, 10}));
}

// Every pixel of a mirrored copy at x4 comes from the mirrored texel: the
// software renderer must neither stretch nor shear any part of it.
TEST(Renderer, MirroredQuadsAreExactFlips) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    // n texels a side drawn at k pixels each, so the quad covers 64 x 64 pixels.
    constexpr int n = 16, k = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // Every texel has its own colour, with 15 * 16 = 240 still fitting in a byte, so a sample
    // taken from the wrong place shows up as a mismatch.
    auto texel = [](int x, int y) {
        return Rgba8{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 200, 255};
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgba8 c = texel(x, y);
            // pitch counts bytes per row and may include padding; divided by 4 it counts 32-bit
            // pixels.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    auto texture = r.CreateTexture(s, TextureFilter::Nearest);
    SDL_FreeSurface(s);

    struct Case {
        const char* name;
        bool flipX, flipY;
    };
    const Case cases[] = {{"mirror x", true, false}, {"mirror y", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        r.Clear(Color::Black());
        float x0 = 8, y0 = 8, x1 = x0 + n * k, y1 = y0 + n * k;
        // Swapping the positions while the source rectangle stays the same is what makes the
        // mirror: the corners then run from 72 to 8.
        if (c.flipX) std::swap(x0, x1);
        if (c.flipY) std::swap(y0, y1);
        PointF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        r.DrawQuad(texture.get(), {0, 0, n, n}, corners, Color::White());
        FrameCapture frame(r);
        int wrong = 0;
        for (int y = 0; y < n * k; ++y)
            for (int x = 0; x < n * k; ++x) {
                // Integer division gives the texel under a pixel. Mirrored, pixel 0 must show
                // texel 15 and pixel 63 texel 0.
                int tx = c.flipX ? n - 1 - x / k : x / k, ty = c.flipY ? n - 1 - y / k : y / k;
                if (frame.Pixel(8 + x, 8 + y) != texel(tx, ty)) ++wrong;
            }
        // Mismatches are counted, so a broken flip gives one failure for its case instead of
        // thousands.
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

}  // namespace
}  // namespace engine::render
