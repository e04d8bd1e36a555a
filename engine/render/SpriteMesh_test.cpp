/*
 * Checks the sprite geometry in two ways. The first tests call Build and compare vertices, with no
 * window or texture; those on the fixture draw into an offscreen window, mostly with a tiny
 * four-colour texture, and read pixels back through FrameCapture.
 */
#include "engine/render/SpriteMesh.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/render/FrameCapture.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

// No texture is set, so Build takes the rect as the texture size and u and v run from 0 to 1.
Sprite MakeSprite(float w, float h, PointF pivot, float ppu = 16.0f, SpriteBorder border = {}) {
    Sprite s;
    s.rect = {0, 0, w, h};
    s.pivot = pivot;
    s.pixelsPerUnit = ppu;
    s.border = border;
    return s;
}

TEST(SpriteMesh, SimpleQuadSitsAroundThePivot) {
    Sprite s = MakeSprite(32, 48, {0.5f, 0.0f});
    std::vector<Vertex> v;
    std::vector<int> idx;
    // 32 by 48 pixels at 16 per unit make 2 by 3 units.
    SpriteMesh::Build(s, SpriteDrawMode::Simple, s.Width(), s.Height(), v, idx);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(idx.size(), 6u);
    EXPECT_EQ(v[0].position, (PointF{-1.0f, 3.0f}));  // top left
    EXPECT_EQ(v[2].position, (PointF{1.0f, 0.0f}));   // bottom right
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);                    // the top edge samples the top row
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}

TEST(SpriteMesh, SlicedKeepsBordersAndShrinksThemWhenTooSmall) {
    Sprite s = MakeSprite(16, 16, {0, 0}, 16, {4, 4, 4, 4});
    std::vector<Vertex> v;
    std::vector<int> idx;
    SpriteMesh::Build(s, SpriteDrawMode::Sliced, 3.0f, 2.0f, v, idx);
    // Nine patches of four vertices each.
    EXPECT_EQ(v.size(), 36u);
    std::set<float> xs, ys;
    for (const Vertex& p : v) {
        xs.insert(p.position.x);
        ys.insert(p.position.y);
    }
    // The borders are 4 / 16 = 0.25 units. These values are exact in binary, so equal edges fall
    // together in the sets.
    EXPECT_EQ(xs, (std::set<float>{0.0f, 0.25f, 2.75f, 3.0f}));
    EXPECT_EQ(ys, (std::set<float>{0.0f, 0.25f, 1.75f, 2.0f}));

    // Build appends, so the buffers are emptied before the second call.
    v.clear();
    idx.clear();
    SpriteMesh::Build(s, SpriteDrawMode::Sliced, 0.25f, 2.0f, v, idx);
    xs.clear();
    for (const Vertex& p : v) xs.insert(p.position.x);
    EXPECT_EQ(xs, (std::set<float>{0.0f, 0.125f, 0.25f}));  // borders halved, no middle column
}

TEST(SpriteMesh, TiledRepeatsAndCutsTheLastTile) {
    Sprite s = MakeSprite(16, 16, {0, 0});
    std::vector<Vertex> v;
    std::vector<int> idx;
    SpriteMesh::Build(s, SpriteDrawMode::Tiled, 2.5f, 1.0f, v, idx);
    // Two whole tiles and a half one, four vertices each, so the third starts at index 8 with its
    // top left corner.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[8].position, (PointF{2.0f, 1.0f}));
    EXPECT_EQ(v[9].position, (PointF{2.5f, 1.0f}));
    EXPECT_FLOAT_EQ(v[9].u, 0.5f);  // half a tile of texture
}

class SpriteDrawTest : public ::testing::Test {
protected:
    SpriteDrawTest() : window(engine::testing::OffscreenWindow()), r(window.GetRenderer()) {
        // 2x2 texture: red, green / blue, white.
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<uint32_t*>(surf->pixels);
        px[0] = SDL_MapRGBA(surf->format, 255, 0, 0, 255);
        px[1] = SDL_MapRGBA(surf->format, 0, 255, 0, 255);
        // pitch is in bytes and a pixel takes 4, so this is the start of the second row.
        px[surf->pitch / 4] = SDL_MapRGBA(surf->format, 0, 0, 255, 255);
        px[surf->pitch / 4 + 1] = SDL_MapRGBA(surf->format, 255, 255, 255, 255);
        // Nearest keeps the four colours from blending.
        sprite.texture = r.CreateTexture(surf, TextureFilter::Nearest);
        SDL_FreeSurface(surf);
        sprite.rect = {0, 0, 2, 2};
        // Two pixels at 2 per unit make the sprite one unit wide and high.
        sprite.pixelsPerUnit = 2;
        sprite.pivot = {0.5f, 0.5f};
    }
    // Declared before r, which refers to its renderer and is initialised after it.
    Window window;
    Renderer& r;
    Sprite sprite;
};

TEST_F(SpriteDrawTest, DrawInRectFillsTheRectangleUpright) {
    r.Clear(Color::Black());
    SpriteMesh::DrawInRect(r, sprite, SpriteDrawMode::Simple, {100, 100, 100, 100}, Color::White());
    FrameCapture f(r);
    // Each texel covers 50 by 50 pixels, so the points lie well inside one.
    EXPECT_EQ(f.Pixel(120, 120), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(f.Pixel(180, 120), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(f.Pixel(120, 180), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(f.Pixel(95, 120), (Rgba8{0, 0, 0, 255}));
}

TEST_F(SpriteDrawTest, AMirroredMatrixFlipsAndTintMultiplies) {
    r.Clear(Color::Black());
    // World unit = 50 px, y up, mirrored in x (rotation y = 180).
    Affine2 view{-50, 0, 0, -50, 300, 300};
    SpriteMesh::Draw(r, sprite, SpriteDrawMode::Simple, 1, 1, view, {1, 1, 1, 1});
    // This one is not mirrored and spans x from 475 to 525, so 485 falls in the red texel, halved
    // by the tint to 128.
    SpriteMesh::Draw(r, sprite, SpriteDrawMode::Simple, 1, 1, Affine2{50, 0, 0, -50, 500, 300}, {0.5f, 1, 1, 1});
    FrameCapture f(r);
    EXPECT_EQ(f.Pixel(285, 285), (Rgba8{0, 255, 0, 255}));  // top left now shows the top right texel
    EXPECT_EQ(f.Pixel(315, 285), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(f.Pixel(485, 285), (Rgba8{128, 0, 0, 255}));
}

TEST_F(SpriteDrawTest, PlaceholderDrawsMagenta) {
    Sprite missing;
    missing.rect = {0, 0, 16, 16};
    missing.placeholder = true;
    r.Clear(Color::Black());
    SpriteMesh::DrawInRect(r, missing, SpriteDrawMode::Simple, {10, 10, 20, 20}, Color::White());
    FrameCapture f(r);
    // The rectangle spans 10 to 30 both ways, so this is its middle.
    EXPECT_EQ(f.Pixel(20, 20), (Rgba8{255, 0, 255, 255}));
}

}  // namespace
}  // namespace engine::render
