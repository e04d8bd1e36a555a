/*
 * Tests sheet loading and the library's caching against real files. Each test writes PNG and JSON
 * files into a temporary folder, loads them through the renderer of an offscreen window and checks
 * the resulting frames, lists and warnings. The renderer's count of texture creations shows
 * whether a sheet was uploaded more than once.
 */
#include "engine/render/SpriteSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"

#include <filesystem>
#include <fstream>

#include "engine/render/RenderError.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

// The folder name contains the process id, so test processes running at the same time do not
// overwrite each other's files. The destructor removes the folder, which lets each test start from
// an empty one.
class SpriteSheetTest : public ::testing::Test {
protected:
    SpriteSheetTest()
        : window(engine::testing::OffscreenWindow()),
          root(fs::temp_directory_path() / ("haneul_sprites_" + std::to_string(getpid()))) {
        fs::create_directories(root / "Sheets");
    }
    ~SpriteSheetTest() override { fs::remove_all(root); }

    // A w x h PNG filled with one colour.
    void WritePng(const fs::path& path, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void WriteJson(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    Window window;
    fs::path root;
};

TEST_F(SpriteSheetTest, GridFramesExplicitFramesAndLists) {
    WritePng(root / "Sheets/Hero.png", 64, 32);
    WriteJson(root / "Sheets/Hero.json", R"({
        "pixelsPerUnit": 32, "pivot": [0.5, 0],
        "grid": {"width": 16, "height": 16, "count": 6},
        "frames": [{"name": "panel", "x": 0, "y": 16, "width": 32, "height": 16,
                    "pivot": [0, 1], "border": [4, 5, 6, 7]}],
        "lists": {"walk": ["Hero_5", "Hero_4"]}
    })");
    auto sheet = SpriteSheet::Load(window.GetRenderer(), (root / "Sheets/Hero.json").string());
    // Six grid cells plus the explicit "panel".
    ASSERT_EQ(sheet->Frames().size(), 7u);
    auto f5 = sheet->Frame("Hero_5");
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->rect, (RectF{16, 16, 16, 16}));  // row-major: 4 per row
    EXPECT_EQ(f5->pivot, (PointF{0.5f, 0.0f}));
    // 16 pixels at 32 pixels per unit is half a unit.
    EXPECT_FLOAT_EQ(f5->Width(), 0.5f);
    auto panel = sheet->Frame("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->pivot, (PointF{0.0f, 1.0f}));
    // The JSON order is left, bottom, right, top, so top is the fourth value.
    EXPECT_FLOAT_EQ(panel->border.top, 7.0f);
    EXPECT_EQ(panel->texture, f5->texture);  // one texture per sheet
    const SpriteList* walk = sheet->List("walk");
    ASSERT_TRUE(walk);
    ASSERT_EQ(walk->Count(), 2u);
    // The list keeps its authored order, Hero_5 before Hero_4, and shares the sheet's sprite
    // objects instead of copying them.
    EXPECT_EQ(walk->At(0), f5);
    // An index one past the end gives null.
    EXPECT_EQ(walk->At(2), nullptr);
    EXPECT_EQ(sheet->List("Hero")->Count(), 7u);
    EXPECT_EQ(window.GetRenderer().Stats().textureCreations, 1u);
}

// No JSON is written here, so the scale, the pivot and the frame's name all come from the
// defaults.
TEST_F(SpriteSheetTest, ALonePngIsOneSpriteOf16PixelsPerUnit) {
    WritePng(root / "Sheets/Icon.png", 32, 16);
    auto sheet = SpriteSheet::Load(window.GetRenderer(), (root / "Sheets/Icon.png").string());
    ASSERT_EQ(sheet->Frames().size(), 1u);
    EXPECT_EQ(sheet->Frames()[0]->name, "Icon");
    // 32 pixels at 16 pixels per unit are 2 units.
    EXPECT_FLOAT_EQ(sheet->Frames()[0]->Width(), 2.0f);
    EXPECT_EQ(sheet->Frames()[0]->pivot, (PointF{0.5f, 0.5f}));
}

TEST_F(SpriteSheetTest, BadDescriptionsThrow) {
    WritePng(root / "Sheets/Bad.png", 16, 16);
    // Valid JSON, but without a grid or frames the only frame is "Bad", so the list names an
    // unknown one.
    WriteJson(root / "Sheets/Bad.json", R"({"lists": {"x": ["nope"]}})");
    EXPECT_THROW(SpriteSheet::Load(window.GetRenderer(), (root / "Sheets/Bad.json").string()), RenderError);
    // This one fails earlier, in the parser, and must surface as the same exception type.
    WriteJson(root / "Sheets/Bad.json", "{ not json");
    EXPECT_THROW(SpriteSheet::Load(window.GetRenderer(), (root / "Sheets/Bad.json").string()), RenderError);
}

TEST_F(SpriteSheetTest, LibraryCachesSheetsAndWarnsOnceForMissingOnes) {
    // Must exist before the lookups below so that their warnings are counted.
    LogCapture log;
    WritePng(root / "Sheets/Hero.png", 32, 16);
    WriteJson(root / "Sheets/Hero.json", R"({"grid": {"width": 16, "height": 16}})");
    SpriteLibrary library(window.GetRenderer(), root.string());
    // A reference without "#frame" gives the sheet's first frame.
    auto first = library.Get("Sheets/Hero");
    EXPECT_EQ(first->name, "Hero_0");
    EXPECT_EQ(library.Get("Sheets/Hero#Hero_1")->name, "Hero_1");
    EXPECT_EQ(library.List("Sheets/Hero").Count(), 2u);
    // Two frame lookups and a list lookup on one sheet cost a single upload.
    EXPECT_EQ(window.GetRenderer().Stats().textureCreations, 1u);

    auto missing = library.Get("Sheets/Nobody");
    EXPECT_TRUE(missing->placeholder);
    EXPECT_TRUE(library.Get("Sheets/Nobody#x")->placeholder);
    EXPECT_TRUE(library.Get("Sheets/Hero#nope")->placeholder);
    EXPECT_EQ(library.List("Sheets/Nobody").Count(), 0u);
    // Four lookups fail but two warnings are logged: one for the sheet "Nobody", asked for three
    // times, and one for the frame "nope" in a sheet that exists.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Missing sprite sheet \"Sheets/Nobody\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing sprite \"Sheets/Hero#nope\"; drawing a placeholder"));
}

}  // namespace
}  // namespace engine::render
