/*
 * Runs whole frames of a small scene and checks the pixels that come out. The fixture writes a
 * three-colour sprite sheet to a temporary folder, opens an offscreen window and attaches a
 * RenderWorld that does not present, so a test can add objects, call Frame and then read the
 * result back through a FrameCapture. Expected boxes follow from 16 pixels per unit, with y up in
 * the world and down on screen, unless a test changes the camera or its viewport. Some tests also
 * look at the renderer's counters, the log or the drawing order.
 */
#include "engine/render/RenderWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

// The limits are loose enough for the sheet's own colours, such as red (230, 20, 20), yet the main
// camera's background (26, 26, 51) passes none of these five predicates, so a search with one of
// them skips the background.
bool IsRed(Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool IsGreen(Rgba8 p) { return p.g > 150 && p.r < 60 && p.b < 60; }
bool IsBlue(Rgba8 p) { return p.b > 200 && p.r < 60 && p.g < 60; }
bool IsMagenta(Rgba8 p) { return p.r == 255 && p.g == 0 && p.b == 255; }
bool IsLight(Rgba8 p) { return p.r > 150 && p.g > 150 && p.b > 150; }

// A 16 px per unit world seen by a 1280 x 720 camera: world (0, 0) is pixel
// (640, 360) and one unit is 16 pixels.
class RenderWorldTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so root is set before the comma expression
    // calls MakeAssets, and the sheet is on disk before Graphics receives the folder. Attach gets
    // false to leave the frame unpresented for reading back.
    RenderWorldTest()
        : root(fs::temp_directory_path() / ("haneul_world_" + std::to_string(getpid()))),
          window(engine::testing::OffscreenWindow()),
          graphics((MakeAssets(), window), root.string()),
          scene(clock),
          world(RenderWorld::Attach(scene, graphics, false)) {
        auto& camObject = scene.CreateObject("Main Camera");
        camObject.SetTag("MainCamera");
        camObject.GetTransform().SetPosition({0, 0, -10});
        camera = &camObject.AddComponent<Camera>();
        camera->orthographicSize = CameraView::OrthographicSizeFor(16, 1);
        camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1.0f};
    }
    // Runs before the members are destroyed. GoogleTest builds a new fixture for each test, so the
    // next one writes the folder again under the same process id.
    ~RenderWorldTest() override { fs::remove_all(root); }

    // Sheets/Tiles: frame 0 green, frame 1 red, frame 2 blue, 16 x 16 each.
    void MakeAssets() {
        fs::create_directories(root / "Sheets");
        // Three 16 x 16 cells side by side give 48 x 16; the grid in the JSON cuts it back into
        // frames Tiles_0 to Tiles_2.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect cells[3] = {{0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}};
        SDL_FillRect(s, &cells[0], SDL_MapRGBA(s->format, 20, 180, 40, 255));
        SDL_FillRect(s, &cells[1], SDL_MapRGBA(s->format, 230, 20, 20, 255));
        SDL_FillRect(s, &cells[2], SDL_MapRGBA(s->format, 20, 20, 230, 255));
        IMG_SavePNG(s, (root / "Sheets/Tiles.png").string().c_str());
        SDL_FreeSurface(s);
        // The temporary stream closes at the end of this statement, so the JSON is fully written
        // before Graphics is constructed.
        std::ofstream(root / "Sheets/Tiles.json") << R"({"pixelsPerUnit": 16, "grid": {"width": 16, "height": 16}})";
    }

    // Creation order is the last tie-breaker when drawing, so tests that overlap sprites depend on
    // the order of these calls. The scene keeps the object; the caller gets a reference to adjust
    // further.
    SpriteRenderer& AddSprite(const char* name, const char* path, Vector3 at, SortingLayer layer, int order = 0) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.spritePath = path;
        r.sortingLayer = layer;
        r.sortingOrder = order;
        return r;
    }

    // Steps a manual clock by a fixed sixtieth of a second, so the result does not hang on real
    // time. RunFrame then runs the scene's systems, including the one that draws the cameras.
    void Frame() {
        clock.Advance(1.0 / 60.0);
        scene.RunFrame();
    }

    // Keep this order: graphics is built from window and scene from clock, and destruction runs in
    // reverse, so the scene goes before the graphics and window it draws with. world refers to
    // what Attach installed in scene.
    fs::path root;
    Window window;
    Graphics graphics;
    ManualClock clock;
    Scene scene;
    RenderWorld& world;
    Camera* camera;
};

TEST_F(RenderWorldTest, SmokeSceneOfTwoLayersACameraAndKoreanText) {
    // The hero is made first but drawn over the later ground: layers decide.
    auto& hero = AddSprite("Hero", "Sheets/Tiles#Tiles_1", {2, 1, 0}, SortingLayer::Default);
    hero.GetTransform().SetLocalScale({2, 2, 1});
    auto& ground = AddSprite("Ground", "Sheets/Tiles#Tiles_0", {0, 0, 0}, SortingLayer::Ground);
    ground.drawMode = SpriteDrawMode::Tiled;
    ground.size = {10, 4};
    auto& sign = scene.CreateObject("Sign");
    sign.GetTransform().SetPosition({0, 5, 0});
    sign.GetTransform().SetLocalScale({4, 4, 1});
    auto& label = sign.AddComponent<TextLabel>();
    label.text = "하늘 마을";
    label.style.fontSize = 50;
    label.style.alignment = TextAnchor::MiddleCenter;
    label.sortingLayer = SortingLayer::WorldUI;

    Frame();
    FrameCapture frame(graphics.GetRenderer());
    frame.SavePng((root / "smoke.png").string());

    // The centre is pixel (640 + 2 * 16, 360 - 1 * 16) = (672, 344); two units are 32 pixels, so
    // the box starts 16 pixels left of and above it, at (656, 328).
    EXPECT_EQ(frame.Find(IsRed), (PixelBox{656, 328, 32, 32}));     // (2, 1), 2 x 2 units, pivot centred
    // The hero hides part of the ground's right half, but green still reaches all four edges, so
    // the bounding box keeps its full size.
    EXPECT_EQ(frame.Find(IsGreen), (PixelBox{560, 328, 160, 64}));  // 10 x 4 units around the origin
    EXPECT_TRUE(IsRed(frame.Pixel(670, 340)));                      // over the ground
    // 0.1 * 255 = 25.5 rounds up to 26, and 0.2 * 255 is 51.
    EXPECT_EQ(frame.Pixel(100, 100), (Rgba8{26, 26, 51, 255}));     // the camera's background

    auto text = frame.Find(IsLight);
    ASSERT_TRUE(text);
    // Text pixels become world units, then grow by the sign's scale of 4 and by 16 screen pixels
    // per unit. The checks below allow a few pixels because glyphs need not fill their layout box
    // and soft edges can fall under IsLight's limit.
    float expectedWidth = label.PreferredWidth() / TextLabel::TextPixelsPerUnit * 4 * 16;
    EXPECT_NEAR(text->x + text->w / 2.0f, 640.0f, 3.0f);  // centred on world (0, 5) = pixel (640, 280)
    EXPECT_NEAR(text->y + text->h / 2.0f, 280.0f, 6.0f);
    EXPECT_NEAR(text->w, expectedWidth, 4.0f);
}

TEST_F(RenderWorldTest, UnchangedFramesCostNoTextureWork) {
    auto& hero = AddSprite("Hero", "Sheets/Tiles#Tiles_1", {0, 0, 0}, SortingLayer::Default);
    auto& label = scene.CreateObject("Name").AddComponent<TextLabel>();
    label.text = "<color=#FFD700>전사</color> 레벨 10";
    label.style.fontSize = 30;
    Frame();
    // A copy, not a reference: the counters go on changing while the loop runs. The first frame
    // has already paid for the sheet and the label.
    RenderStats after = graphics.GetRenderer().Stats();
    for (int i = 0; i < 30; ++i) {
        // Animation swaps frames and fades colours: still no texture work.
        hero.sprite = graphics.Sprites().Get(i % 2 ? "Sheets/Tiles#Tiles_2" : "Sheets/Tiles#Tiles_1");
        // The fade ends at 1 - 29/30, not at zero, since geometry with a zero alpha byte is
        // skipped and would no longer add to geometryCalls.
        hero.color.a = 1.0f - i / 30.0f;
        label.style.color.a = 1.0f - i / 30.0f;
        hero.GetTransform().SetPosition({i * 0.1f, 0, 0});
        Frame();
    }
    EXPECT_EQ(graphics.GetRenderer().Stats().textureCreations, after.textureCreations);
    EXPECT_EQ(graphics.GetRenderer().Stats().textureUploads, after.textureUploads);
    // Guards against a false pass: the texture counters would also stand still if nothing had been
    // drawn.
    EXPECT_GT(graphics.GetRenderer().Stats().geometryCalls, after.geometryCalls);
    label.text = "<color=#FFD700>전사</color> 레벨 11";
    Frame();
    // New text has to be rasterised again, and this costs exactly one texture.
    EXPECT_EQ(graphics.GetRenderer().Stats().textureCreations, after.textureCreations + 1);
}

TEST_F(RenderWorldTest, OrdersWithinALayerThenCreation) {
    // Three overlapping pairs, each testing one rule: order 6 over order 5, the later of two equal
    // orders on top, and a higher layer winning although its order is -100 against 100.
    AddSprite("Back", "Sheets/Tiles#Tiles_2", {0, 0, 0}, SortingLayer::Default, 5);
    AddSprite("Front", "Sheets/Tiles#Tiles_1", {0, 0, 0}, SortingLayer::Default, 6);
    AddSprite("Low", "Sheets/Tiles#Tiles_0", {3, 0, 0}, SortingLayer::Default, -3);
    AddSprite("SameOrderLater", "Sheets/Tiles#Tiles_1", {3, 0, 0}, SortingLayer::Default, -3);
    AddSprite("Effect", "Sheets/Tiles#Tiles_2", {6, 0, 0}, SortingLayer::ForegroundEffect, -100);
    AddSprite("UnderEffect", "Sheets/Tiles#Tiles_1", {6, 0, 0}, SortingLayer::Weapons, 100);
    Frame();
    FrameCapture f(graphics.GetRenderer());
    EXPECT_TRUE(IsRed(f.Pixel(640, 360)));
    // Three units are 48 pixels and six are 96, so these points are the centres of the second and
    // third pair.
    EXPECT_TRUE(IsRed(f.Pixel(640 + 48, 360)));
    EXPECT_TRUE(IsBlue(f.Pixel(640 + 96, 360)));
    std::vector<std::string> names;
    for (Drawable* d : world.Drawables()) names.push_back(d->Name());
    // Layer comes first, then order, then creation: Low and SameOrderLater share -3 and keep the
    // order in which they were made, though Back and Front were made before them.
    EXPECT_EQ(names, (std::vector<std::string>{"Low", "SameOrderLater", "Back", "Front", "UnderEffect", "Effect"}));
}

TEST_F(RenderWorldTest, MirroredAndDisabledRenderers) {
    // A half red, half blue sprite made of two children; turning the parent
    // 180 degrees about y swaps the halves on screen.
    auto& parent = scene.CreateObject("Actor");
    auto& left = AddSprite("L", "Sheets/Tiles#Tiles_1", {-0.5f, 0, 0}, SortingLayer::Default);
    auto& right = AddSprite("R", "Sheets/Tiles#Tiles_2", {0.5f, 0, 0}, SortingLayer::Default);
    left.GetGameObject().SetParent(&parent);
    right.GetGameObject().SetParent(&parent);
    // Turned after both children are attached, so the turn carries them along: red moves from x =
    // -0.5 to 0.5, which is pixels 640 to 655, and blue takes 624 to 639.
    parent.GetTransform().SetLocalEulerAngles({0, 180, 0});
    auto& hidden = AddSprite("Hidden", "Sheets/Tiles#Tiles_0", {5, 0, 0}, SortingLayer::Default);
    hidden.SetEnabled(false);
    Frame();
    FrameCapture f(graphics.GetRenderer());
    EXPECT_TRUE(IsBlue(f.Pixel(630, 360)));
    EXPECT_TRUE(IsRed(f.Pixel(650, 360)));
    EXPECT_FALSE(f.Find(IsGreen));
}

TEST_F(RenderWorldTest, MissingSpriteIsAWarningAndAMagentaQuad) {
    LogCapture log;
    // The capture above has to exist before the sprite is added and drawn, or the warning could be
    // missed.
    AddSprite("Ghost", "Sheets/NoSuchSheet#idle", {-4, 0, 0}, SortingLayer::Default);
    Frame();
    // The second frame shows that the warning is given once and not repeated for each frame.
    Frame();
    FrameCapture f(graphics.GetRenderer());
    auto box = f.Find(IsMagenta);
    ASSERT_TRUE(box);
    // Four units left is 64 pixels, and half of the 16 pixel placeholder is 8, so the box starts
    // at x = 568.
    EXPECT_EQ(*box, (PixelBox{640 - 64 - 8, 352, 16, 16}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Missing sprite sheet \"Sheets/NoSuchSheet\""));
}

TEST_F(RenderWorldTest, TemplateAuthoredSpritesDrawByTheirPathLayerAndMode) {
    ComponentRegistry registry;
    // The component types must be registered before the template is parsed against this registry.
    RegisterRenderComponents(registry);
    // A blue tile on the ground layer, made first, under a red strip of three
    // tiles on a later layer.
    auto t = Template::FromJson(nlohmann::json::parse(R"({
      "position": [0, 0, 0],
      "components": [{"type": "SpriteRenderer", "sprite": "Sheets/Tiles#Tiles_1", "drawMode": "Tiled",
                      "size": [3, 1], "sortingLayer": "Weapons"}],
      "children": [{"name": "Under", "components": [
        {"type": "SpriteRenderer", "sprite": "Sheets/Tiles#Tiles_2", "sortingLayer": 0, "color": "#FFFFFF"}]}]
    })"),
                                nullptr, registry);
    scene.Instantiate(*t);
    Frame();
    FrameCapture f(graphics.GetRenderer());
    // Three tiles of 16 pixels make 48, centred on 640. The blue child lies wholly under the
    // middle tile, so no blue may remain if the layers are respected.
    EXPECT_EQ(f.Find(IsRed), (PixelBox{640 - 24, 352, 48, 16}));
    EXPECT_FALSE(f.Find(IsBlue));
}

TEST_F(RenderWorldTest, ACameraRendersIntoATargetTexture) {
    AddSprite("Hero", "Sheets/Tiles#Tiles_1", {0, 0, 0}, SortingLayer::Default);
    auto& mini = scene.CreateObject("MinimapCamera");
    mini.SetTag("MinimapCamera");
    mini.GetTransform().SetPosition({0, 0, -10});
    auto& cam = mini.AddComponent<Camera>();
    cam.targetWidth = 160;
    cam.targetHeight = 90;
    // orthographicSize is half the visible height: 90 rows at 30 pixels per unit show 3 units,
    // hence 1.5.
    cam.orthographicSize = 90.0f / 30.0f / 2.0f;  // 30 pixels per unit
    cam.backgroundColor = Color::Black();
    Frame();
    // A second camera must not displace the one tagged as the main camera.
    EXPECT_EQ(Camera::Main(scene), camera);
    ASSERT_TRUE(cam.TargetTexture());
    // FrameCapture reads the renderer's current target, so the texture is bound for the capture
    // and the window is restored straight after.
    graphics.GetRenderer().SetTarget(cam.TargetTexture().get());
    FrameCapture f(graphics.GetRenderer());
    graphics.GetRenderer().SetTarget(nullptr);
    EXPECT_EQ(f.Width(), 160);
    // One unit is 30 pixels here, centred on (80, 45), so the box starts at (65, 30).
    EXPECT_EQ(f.Find(IsRed), (PixelBox{65, 30, 30, 30}));
}

TEST_F(RenderWorldTest, LetterboxedCameraLeavesBarsAndConvertsThroughItsViewport) {
    // A 16:9 picture fills 720 of a 4:3 screen's 960 rows, three quarters. Applied to this 720-row
    // window that leaves 540 rows, from 90 to 630, with a 90-row bar above and below; row 10 is
    // inside the upper bar.
    camera->rect = CameraView::Letterbox(1280, 720 * 4 / 3.0f, 16.0f / 9.0f);  // as on a 4:3 screen
    Frame();
    FrameCapture f(graphics.GetRenderer());
    EXPECT_EQ(f.Pixel(640, 10), (Rgba8{0, 0, 0, 255}));  // bar
    EXPECT_EQ(f.Pixel(640, 360), (Rgba8{26, 26, 51, 255}));
    Vector3 s = camera->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(s.x, 640 + 12, 1e-3);  // 540 rows show 45 units: 12 px per unit
    EXPECT_NEAR(camera->ScreenToWorldPoint({652, 360, 10}).x, 1.0f, 1e-4);
    EXPECT_EQ(camera->PixelHeight(), 540);
}

}  // namespace
}  // namespace engine::render
