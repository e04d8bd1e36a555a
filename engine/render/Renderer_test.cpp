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
    EXPECT_EQ(frame.Pixel(1, 1), (Rgba8{255, 0, 128, 255}));
}

TEST(Renderer, SavesTheFrameAsPng) {
    Window window(engine::testing::OffscreenWindow());
    Renderer& r = window.GetRenderer();
    r.Clear({0, 0, 1, 1});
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
    EXPECT_EQ(r.Stats().textureCreations, 1u);
    r.SetTarget(target.get());
    EXPECT_EQ(r.OutputWidth(), 64);
    r.Clear({0, 1, 0, 1});
    r.SetTarget(nullptr);
    r.Clear(Color::Black());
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
        const Case cases[] = {
            {{60, 0, 100, 50}, {60, 0, 40, 50}},   // 40% of the width left
            {{95, 0, 100, 50}, {95, 0, 5, 50}},    // 5%
            {{0, 97, 50, 100}, {0, 97, 50, 3}},    // 3% of the height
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
    EXPECT_EQ(*box, (PixelBox{100, 50, 10, 10}));
}

}  // namespace
}  // namespace engine::render
