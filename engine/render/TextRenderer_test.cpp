#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/core/LogCapture.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

class TextRendererTest : public ::testing::Test {
protected:
    TextRendererTest() : window(engine::testing::OffscreenWindow()), renderer(window.GetRenderer()), text(renderer, fonts) {}

    Window window;
    Renderer& renderer;
    FontLibrary fonts;
    TextRenderer text;
};

TEST_F(TextRendererTest, UnchangedLabelsCostNoTextureWork) {
    TextStyle style;
    style.fontSize = 24;
    auto frame = [&](float alpha) {
        renderer.Clear(Color::Black());
        text.DrawInRect("체력 100", style, {10, 10, 300, 40}, 1.0f, {1, 1, 1, alpha});
        text.DrawInRect("<color=#FFD700>골드</color> 5", style, {10, 60, 300, 40}, 1.0f);
    };
    frame(1.0f);
    RenderStats first = renderer.Stats();
    EXPECT_EQ(first.textureCreations, 2u);
    for (int i = 0; i < 10; ++i) frame(1.0f - i * 0.1f);  // fading alpha reuses the texture
    EXPECT_EQ(renderer.Stats().textureCreations, first.textureCreations);
    EXPECT_EQ(renderer.Stats().textureUploads, first.textureUploads);

    style.color = {1, 0, 0, 1};  // a new colour is a new label
    text.DrawInRect("체력 100", style, {10, 10, 300, 40}, 1.0f);
    EXPECT_EQ(renderer.Stats().textureCreations, first.textureCreations + 1);
    style.fontSize = 25;
    text.DrawInRect("체력 100", style, {10, 10, 300, 40}, 1.0f);
    EXPECT_EQ(renderer.Stats().textureCreations, first.textureCreations + 2);
}

// World text fades through its style's alpha. Whatever alpha the label is
// first drawn at, the shared texture must not keep it: no alpha is applied
// twice, and a label first seen half faded shows fully when it is opaque.
TEST_F(TextRendererTest, StyleAlphaIsAppliedWhenDrawingNotBakedIntoTheTexture) {
    TextStyle style;
    style.fontSize = 40;
    auto brightest = [&](float alpha) {
        style.color = {1, 1, 1, alpha};
        renderer.Clear(Color::Black());
        text.DrawInRect("가", style, {0, 0, 100, 60}, 1.0f);
        FrameCapture frame(renderer);
        int best = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) best = std::max(best, static_cast<int>(frame.Pixel(x, y).r));
        return best;
    };
    const float alphas[] = {0.5f, 1.0f, 0.0f, 0.25f};
    const int expected[] = {128, 255, 0, 64};
    for (size_t i = 0; i < std::size(alphas); ++i) EXPECT_NEAR(brightest(alphas[i]), expected[i], 2) << alphas[i];
    EXPECT_EQ(text.CachedLabels(), 1u);

    // The alpha of a colour tag is the run's own and multiplies the label's.
    style.color = Color::White();
    renderer.Clear(Color::Black());
    text.DrawInRect("<color=#FFFFFF80>가</color><color=#FFFFFF00>나</color>", style, {0, 0, 100, 60}, 1.0f);
    FrameCapture frame(renderer);
    int best = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) best = std::max(best, static_cast<int>(frame.Pixel(x, y).r));
    EXPECT_NEAR(best, 128, 2);
}

TEST_F(TextRendererTest, KoreanTextLandsInsideItsLayoutBox) {
    TextStyle style;
    style.fontSize = 32;
    style.alignment = TextAnchor::MiddleCenter;
    renderer.Clear(Color::Black());
    RectF drawn = text.DrawInRect("하늘 마을", style, {200, 100, 400, 200}, 1.0f);
    FrameCapture frame(renderer);
    auto ink = frame.Find([](Rgba8 p) { return p.r > 100; });
    ASSERT_TRUE(ink);
    float width = text.PreferredWidth("하늘 마을", style);
    // Centred in the box: the ink sits around (400, 200) and inside the drawn rectangle.
    EXPECT_NEAR(ink->x + ink->w / 2.0f, 400.0f, 3.0f);
    EXPECT_NEAR(ink->y + ink->h / 2.0f, 200.0f, 6.0f);
    EXPECT_NEAR(ink->w, width, 4.0f);
    EXPECT_GE(ink->x, drawn.x - 1);
    EXPECT_LE(ink->x + ink->w, drawn.x + drawn.w + 1);
    EXPECT_GE(ink->y, drawn.y - 1);
    EXPECT_LE(ink->y + ink->h, drawn.y + drawn.h + 1);
}

TEST_F(TextRendererTest, ColourTagsColourTheirRun) {
    TextStyle style;
    style.fontSize = 40;
    renderer.Clear(Color::Black());
    text.DrawInRect("<color=#FF0000>가</color><color=#0000FF>나</color>", style, {0, 0, 400, 100}, 1.0f);
    FrameCapture frame(renderer);
    auto red = frame.Find([](Rgba8 p) { return p.r > 150 && p.b < 50; });
    auto blue = frame.Find([](Rgba8 p) { return p.b > 150 && p.r < 50; });
    ASSERT_TRUE(red);
    ASSERT_TRUE(blue);
    EXPECT_LT(red->x + red->w, blue->x + 2);
}

TEST_F(TextRendererTest, ScaledScreenTextRasterisesAtThePixelSize) {
    TextStyle style;
    style.fontSize = 20;
    renderer.Clear(Color::Black());
    text.DrawInRect("가나다", style, {0, 0, 400, 100}, 2.0f);
    FrameCapture frame(renderer);
    auto ink = frame.Find([](Rgba8 p) { return p.r > 100; });
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->w, text.PreferredWidth("가나다", TextStyle{40}), 4.0f);
}

TEST_F(TextRendererTest, EvictsLeastRecentlyUsedLabels) {
    TextRenderer small(renderer, fonts, 2);
    TextStyle style;
    small.DrawInRect("a", style, {0, 0, 50, 20}, 1);
    small.DrawInRect("b", style, {0, 0, 50, 20}, 1);
    small.DrawInRect("a", style, {0, 0, 50, 20}, 1);
    small.DrawInRect("c", style, {0, 0, 50, 20}, 1);  // evicts b
    EXPECT_EQ(small.CachedLabels(), 2u);
    uint64_t before = renderer.Stats().textureCreations;
    small.DrawInRect("a", style, {0, 0, 50, 20}, 1);
    EXPECT_EQ(renderer.Stats().textureCreations, before);
    small.DrawInRect("b", style, {0, 0, 50, 20}, 1);
    EXPECT_EQ(renderer.Stats().textureCreations, before + 1);
}

TEST(TextRendererMissingFont, WarnsAndDrawsMagentaBoxes) {
    LogCapture log;
    Window window(engine::testing::OffscreenWindow());
    FontLibrary fonts(FontSettings{"/nonexistent/NoFont.ttf", "/nonexistent/NoFontBold.ttf"});
    TextRenderer text(window.GetRenderer(), fonts);
    window.GetRenderer().Clear(Color::Black());
    TextStyle style;
    style.fontSize = 20;
    text.DrawInRect("없는 글꼴", style, {50, 50, 300, 40}, 1.0f);
    FrameCapture frame(window.GetRenderer());
    auto boxes = frame.Find([](Rgba8 p) { return p.r == 255 && p.g == 0 && p.b == 255; });
    ASSERT_TRUE(boxes);
    EXPECT_GE(boxes->x, 50);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Missing font /nonexistent/NoFont.ttf"));
}

}  // namespace
}  // namespace engine::render
