#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "engine/core/LogCapture.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

class TextRendererTest : public ::testing::Test {
protected:
    TextRendererTest()
        : window(engine::testing::OffscreenWindow()), renderer(window.GetRenderer()), text(renderer, fonts) {}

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

// A screen of item lists holds about 2,000 labels: all stay cached, so an
// unchanged frame uploads nothing.
TEST_F(TextRendererTest, TwoThousandLabelsStayCached) {
    TextStyle style;
    style.fontSize = 14;
    auto frame = [&] {
        for (int i = 0; i < 2000; ++i)
            text.DrawInRect("아이템 " + std::to_string(i), style,
                            {float(i % 10) * 120, float(i / 10 % 40) * 18, 120, 18}, 1);
    };
    frame();
    RenderStats first = renderer.Stats();
    EXPECT_EQ(first.textureUploads, 2000u);
    frame();
    EXPECT_EQ(renderer.Stats().textureUploads, first.textureUploads);
    EXPECT_EQ(text.CachedLabels(), 2000u);
}

// The byte budget bounds the cache: the least recently used labels go.
TEST_F(TextRendererTest, TheCacheKeepsToItsByteBudget) {
    TextRenderer small(renderer, fonts, TextRenderer::kDefaultCapacity, 64 * 1024);
    TextStyle style;
    style.fontSize = 20;
    for (int i = 0; i < 200; ++i) small.DrawInRect("라벨 " + std::to_string(i), style, {0, 0, 200, 30}, 1);
    EXPECT_LE(small.CachedBytes(), 64u * 1024);
    EXPECT_GT(small.CachedLabels(), 1u);
    uint64_t before = renderer.Stats().textureCreations;
    small.DrawInRect("라벨 199", style, {0, 0, 200, 30}, 1);
    EXPECT_EQ(renderer.Stats().textureCreations, before);
}

// A damage number shrinks from twice its size to its size over 30 frames:
// the frames in between draw the texture it has, scaled, and the final size
// is rasterised once it holds.
TEST_F(TextRendererTest, AnAnimatedSizeReusesOneTextureUntilItSettles) {
    TextStyle style;
    style.alignment = TextAnchor::MiddleCenter;
    Affine2 at = Affine2::Translation(400, 300);
    int64_t f = 1;
    auto drawAt = [&](int size) {
        text.BeginFrame(f++);
        style.fontSize = size;
        renderer.Clear(Color::Black());
        return text.Draw("1234", style, 0, 0, at);
    };
    uint64_t start = renderer.Stats().textureCreations;
    RectF biggest = drawAt(60);
    RectF last;
    for (int size = 59; size >= 30; --size) last = drawAt(size);
    EXPECT_EQ(renderer.Stats().textureCreations, start + 1);
    EXPECT_NEAR(last.w, biggest.w / 2, 2.0f);  // the stand-in is scaled to the asked size
    drawAt(30);                                // held: its own texture
    EXPECT_EQ(renderer.Stats().textureCreations, start + 2);
    for (int i = 0; i < 5; ++i) drawAt(30);
    EXPECT_EQ(renderer.Stats().textureCreations, start + 2);

    // Two labels of one text at two fixed sizes each keep their own.
    for (int i = 0; i < 3; ++i) {
        text.BeginFrame(f++);
        style.fontSize = 20;
        text.Draw("99", style, 0, 0, at);
        style.fontSize = 26;
        text.Draw("99", style, 0, 0, at);
    }
    EXPECT_EQ(renderer.Stats().textureCreations, start + 4);
}

// Two sizes of one text drawn at the same pixel size (a label at 30 and one
// at 60 shown at half scale) are two cached labels of one family; evicting
// either leaves the other and its family working.
TEST_F(TextRendererTest, EvictingOneOfTwoSizesSharingAPixelSizeKeepsTheOther) {
    TextRenderer small(renderer, fonts, 2);
    TextStyle style;
    int64_t f = 1;
    auto draw = [&](const char* s, int size, float scale) {
        small.BeginFrame(f++);
        style.fontSize = size;
        return small.Draw(s, style, 0, 0, Affine2::Scale(scale, scale));
    };
    RectF full = draw("777", 30, 1.0f);
    draw("777", 60, 0.5f);
    EXPECT_EQ(small.CachedLabels(), 2u);
    for (const char* other : {"x", "y"}) {
        draw(other, 20, 1.0f);  // evicts the older of what is held
        uint64_t before = renderer.Stats().textureCreations;
        RectF again = draw("777", 30, 1.0f);
        EXPECT_NEAR(again.w, full.w, 1.0f) << other;
        again = draw("777", 60, 0.5f);
        EXPECT_NEAR(again.w, full.w, 1.0f) << other;
        EXPECT_LE(renderer.Stats().textureCreations, before + 2) << other;
        EXPECT_LE(small.CachedLabels(), 2u);
    }
}

// The accelerated offscreen renderer: filtering and texture limits of a GPU.
class TextRendererAccelerated : public ::testing::Test {
protected:
    TextRendererAccelerated() : window(Settings()), renderer(window.GetRenderer()), text(renderer, fonts) {}

    static WindowSettings Settings() {
        WindowSettings s;
        s.offscreen = s.hidden = true;
        return s;
    }

    LogCapture log;
    Window window;
    Renderer& renderer;
    FontLibrary fonts;
    TextRenderer text;
};

// Snapped to whole pixels, text at a half-pixel position keeps the
// full-brightness pixels of its stems on the accelerated renderer.
TEST_F(TextRendererAccelerated, HalfPixelTextStaysCrisp) {
    TextStyle style;
    style.fontSize = 32;
    auto fullPixels = [&](float x, float y) {
        renderer.Clear(Color::Black());
        text.DrawInRect("하늘 마을 l|", style, {x, y, 400, 60}, 1.0f);
        FrameCapture frame(renderer);
        return frame.Count([](Rgba8 p) { return p.r >= 250; });
    };
    int whole = fullPixels(20, 20);
    ASSERT_GT(whole, 50);
    const float offsets[][2] = {{20.5f, 20}, {20, 20.5f}, {20.5f, 20.5f}, {20.4f, 19.6f}};
    for (const auto& o : offsets) EXPECT_EQ(fullPixels(o[0], o[1]), whole) << o[0] << "," << o[1];
}

// A chat line of 1,200 characters is wider than any texture: it is drawn in
// tiles (one warning), and the panel after it still draws.
TEST_F(TextRendererAccelerated, AnOversizedLabelIsDrawnInTiles) {
    TextStyle style;
    style.fontSize = 24;
    style.wrap = false;
    std::string line;
    for (int i = 0; i < 1200; ++i) line += "가";
    ASSERT_GT(text.PreferredWidth(line, style), static_cast<float>(renderer.MaxTextureSize()));
    for (int frameNo = 0; frameNo < 2; ++frameNo) {
        renderer.Clear(Color::Black());
        text.DrawInRect(line, style, {0, 0, 1280, 40}, 1.0f);
        renderer.FillRect({100, 100, 50, 50}, {0, 1, 0, 1});
    }
    FrameCapture frame(renderer);
    EXPECT_EQ(frame.Pixel(120, 120), (Rgba8{0, 255, 0, 255}));
    EXPECT_TRUE(frame.Find([](Rgba8 p) { return p.r > 200 && p.g > 200; }, PixelBox{1200, 0, 80, 40}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    // Tiles join without a seam: a small limit draws what one texture does.
    TextStyle small;
    small.fontSize = 24;
    renderer.Clear(Color::Black());
    text.DrawInRect("하늘 마을에 오신 것을 환영합니다", small, {10, 200, 600, 40}, 1.0f);
    FrameCapture whole(renderer);
    renderer.LimitTextureSize(16);
    TextRenderer tiled(renderer, fonts);
    renderer.Clear(Color::Black());
    tiled.DrawInRect("하늘 마을에 오신 것을 환영합니다", small, {10, 200, 600, 40}, 1.0f);
    FrameCapture pieces(renderer);
    int differ = 0;
    for (int y = 200; y < 240; ++y)
        for (int x = 10; x < 610; ++x) differ += whole.Pixel(x, y) != pieces.Pixel(x, y);
    EXPECT_EQ(differ, 0);
}

// The IME's uncommitted syllable is underlined; committed text is not.
TEST_F(TextRendererTest, TheCompositionIsUnderlined) {
    TextStyle style;
    style.fontSize = 32;
    style.richText = false;
    auto draw = [&](size_t begin, size_t end) {
        style.underlineBegin = begin;
        style.underlineEnd = end;
        renderer.Clear(Color::Black());
        text.DrawInRect("한국ㅇ", style, {0, 0, 300, 60}, 1.0f);
        return std::make_unique<FrameCapture>(renderer);
    };
    auto plain = draw(0, 0);
    auto marked = draw(6, 9);  // "ㅇ"
    float committed = text.PreferredWidth("한국", style), all = text.PreferredWidth("한국ㅇ", style);
    std::optional<PixelBox> added;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            if (plain->Pixel(x, y) != marked->Pixel(x, y)) {
                PixelBox p{x, y, 1, 1};
                if (!added) added = p;
                int x1 = std::max(added->x + added->w, x + 1), y1 = std::max(added->y + added->h, y + 1);
                added = PixelBox{std::min(added->x, x), std::min(added->y, y), x1 - std::min(added->x, x),
                                 y1 - std::min(added->y, y)};
            }
    ASSERT_TRUE(added);
    auto ink = plain->Find([](Rgba8 p) { return p.r > 100; });
    ASSERT_TRUE(ink);
    EXPECT_GE(added->x, committed - 1);  // nothing under the committed syllables
    EXPECT_LE(added->x + added->w, all + 1);
    EXPECT_GE(added->y, ink->y + ink->h - 6);  // below the letters' body
    EXPECT_LE(added->h, 3);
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
