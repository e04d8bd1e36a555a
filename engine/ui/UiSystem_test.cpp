/*
 * Renders real interface frames into an offscreen window and checks the captured pixels against
 * the layout. The fixture wires window, graphics, scene, input and UiSystem together; each test
 * builds widgets under the canvas, steps the driver so that events, layout and drawing run, then
 * captures the frame. Canvas units become pixels at a factor of 1.5, and layout has y up while
 * captures have y down, so expected positions are converted between the two. Other checks count
 * clicks, logged errors, texture work and draw calls.
 */
#include "engine/ui/UiSystem.h"
#include "engine/testing/OffscreenWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiDriver.h"

namespace engine::ui {
namespace {

namespace fs = std::filesystem;
using render::PixelBox;
using render::Rgba8;

// Compares red, green and blue only; alpha is ignored. The tolerance absorbs rounding and blending
// differences.
bool Near(Rgba8 p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// A window drawn offscreen at 1920 x 1080: the reference layout is scaled by
// 1.5 and fills the screen. The world behind is the camera's background.
class UiDrawingTest : public ::testing::Test {
protected:
    // The process id in the directory name keeps test processes running side by side out of each
    // other's files. The comma expression creates that directory before Graphics receives its
    // path. input is sized before UiSystem is installed, because CreateCanvas copies the screen
    // size from it.
    UiDrawingTest()
        : root(fs::temp_directory_path() / ("haneul_ui_" + std::to_string(getpid()))),
          window(engine::testing::OffscreenWindow(kWidth, kHeight)),
          graphics((fs::create_directories(root), window), root.string()),
          scene(clock),
          world(render::RenderWorld::Attach(scene, graphics, false)),
          input(Sized()),
          ui(UiSystem::Install(scene, input)),
          canvas(ui.CreateCanvas("UI")),
          driver(scene, clock, input) {
        world.SetScreenSize(kWidth, kHeight);
        ui.AttachGraphics(graphics);
        auto& cam = scene.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        auto& c = cam.AddComponent<render::Camera>();
        // Shows as about (26, 26, 51) in captures: 0.1 * 255 = 25.5 and 0.2 * 255 = 51.
        c.backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    }
    ~UiDrawingTest() override { fs::remove_all(root); }

    static constexpr int kWidth = 1920, kHeight = 1080;

    static input::InputState Sized() {
        input::InputState s;
        s.SetScreenSize(kWidth, kHeight);
        return s;
    }
    // The layout rectangle of a widget as target pixels (y down).
    static PixelBox Pixels(GameObject& o) {
        // The top edge in pixels is the height minus the rectangle's upper y. The OK button below
        // spans y 315 to 405, so its box starts at 1080 - 405 = 675.
        Rect r = o.GetComponent<RectTransform>()->ScreenRect();
        return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(kHeight - r.YMax())),
                static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    }

    // The order of these members matters, as they are initialised from top to bottom: graphics
    // needs window, scene needs clock, world needs scene and graphics, and ui needs scene and
    // input.
    fs::path root;
    render::Window window;
    render::Graphics graphics;
    ManualClock clock;
    Scene scene;
    render::RenderWorld& world;
    input::InputState input;
    UiSystem& ui;
    GameObject& canvas;
    UiDriver driver;
};

// Follows one button from layout through drawing to a click, so that what is measured, what is
// shown and what reacts are proved to be the same place.
TEST_F(UiDrawingTest, AWindowWithKoreanTextAndAButton) {
    Image& panel = UiBuilder::CreateImage(canvas, "Window", {0, 0}, {600, 400}, {0.25f, 0.25f, 0.3f, 1});
    Label& title = UiBuilder::CreateLabel(panel.GetGameObject(), "Title", "하늘 마을에 오신 것을 환영합니다", {0, 140},
                                          {560, 60}, 32);
    title.SetAlignment(render::TextAnchor::MiddleCenter);
    title.SetColor(render::Color::White());
    Button& ok = UiBuilder::CreateButton(panel.GetGameObject(), "OK", "확인", {0, -120}, {200, 60});
    ok.TargetGraphic()->SetColor({0.9f, 0.7f, 0.1f, 1});
    int clicks = 0;
    ok.onClick.AddListener([&] { ++clicks; });

    driver.Step();
    render::FrameCapture frame(graphics.GetRenderer());
    frame.SavePng((root / "smoke.png").string());

    // The button fills its layout rectangle: 200 x 60 units at 1.5 pixels each,
    // centred 120 units below the screen's centre.
    PixelBox button = Pixels(ok.GetGameObject());
    // Width 200 * 1.5 = 300, so x is 960 - 150 = 810. The centre lies 180 pixels below 540, at
    // 720, and half the height of 90 puts the top at 675.
    EXPECT_EQ(button, (PixelBox{810, 675, 300, 90}));
    // The colour set above times 255: 0.9 gives 230, 0.7 gives 179 and 0.1 gives 26.
    auto isButton = [](Rgba8 p) { return Near(p, 230, 179, 26); };
    EXPECT_EQ(frame.Find(isButton), button);
    // Ten pixels left of the button's edge at 810, still inside the panel, which spans 510 to
    // 1410.
    EXPECT_TRUE(Near(frame.Pixel(800, 700), 64, 64, 77));  // the window around it
    EXPECT_TRUE(Near(frame.Pixel(20, 20), 26, 26, 51));    // the world behind

    // Its dark label is inside it, centred.
    auto dark = frame.Find([](Rgba8 p) { return p.r < 90 && p.g < 90 && p.b < 60; }, button);
    // Ends the test when nothing dark was found, since the result is dereferenced next.
    ASSERT_TRUE(dark);
    EXPECT_NEAR(dark->x + dark->w / 2.0, 960, 4);
    EXPECT_NEAR(dark->y + dark->h / 2.0, 720, 6);

    // The title's glyphs lie in the title's rectangle, centred, as wide as the
    // text measures at the canvas scale.
    PixelBox titleBox = Pixels(title.GetGameObject());
    // The button's blue is about 26, so it cannot match and widen the box around the title's
    // glyphs.
    auto white = frame.Find([](Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    ASSERT_TRUE(white);
    EXPECT_GE(white->x, titleBox.x);
    EXPECT_LE(white->x + white->w, titleBox.x + titleBox.w);
    EXPECT_GE(white->y, titleBox.y);
    EXPECT_LE(white->y + white->h, titleBox.y + titleBox.h);
    EXPECT_NEAR(white->x + white->w / 2.0, 960, 4);
    EXPECT_NEAR(white->y + white->h / 2.0, titleBox.y + titleBox.h / 2.0, 8);
    EXPECT_NEAR(white->w, title.PreferredWidth() * 1.5f, 8);

    // The button takes a click where it is drawn.
    driver.Click({960, static_cast<float>(kHeight - 720)});
    // The click was given with y up, so 1080 - 720 = 360 is the button's centre.
    EXPECT_EQ(clicks, 1);

    // Unchanged frames cost no texture work.
    driver.Step();
    // Read after one more step, so that work caused by the click itself is not counted against the
    // idle frames.
    render::RenderStats before = graphics.GetRenderer().Stats();
    driver.Steps(3);
    EXPECT_EQ(graphics.GetRenderer().Stats().textureCreations, before.textureCreations);
    EXPECT_EQ(graphics.GetRenderer().Stats().textureUploads, before.textureUploads);
}

// Places each widget in its own part of the screen, so one capture can check several drawing
// features by colour or by a single pixel.
TEST_F(UiDrawingTest, MasksFillsGroupsAndTheDisabledLook) {
    // A viewport 200 units high clips a tall child.
    GameObject& view = UiBuilder::Element(canvas, "View", {-400, 0}, {200, 200});
    // The mask spans y 390 to 690 in pixels, while the child below would span 90 to 990 without
    // it.
    view.AddComponent<RectMask>();
    UiBuilder::CreateImage(view, "Tall", {0, 0}, {100, 600}, {0, 1, 0, 1});
    // A cooldown quarter from the top, clockwise: the upper-right quarter.
    Image& cooldown = UiBuilder::CreateImage(canvas, "Cooldown", {0, 0}, {200, 200}, {1, 0, 0, 1});
    cooldown.SetType(ImageType::Filled);
    cooldown.SetFillMethod(FillMethod::Radial360);
    cooldown.SetFillOrigin(2);
    cooldown.SetFillAmount(0.25f);
    // A half-transparent group over a white box.
    Image& faded = UiBuilder::CreateImage(canvas, "Faded", {400, 0}, {200, 200}, {1, 1, 1, 1});
    faded.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // A sprite that does not exist shows as the magenta placeholder.
    Image& missing = UiBuilder::CreateImage(canvas, "Missing", {-400, -250}, {100, 50});
    missing.SetSpritePath("Sheets/Nowhere#0");
    // A disabled button.
    Button& off = UiBuilder::CreateButton(canvas, "Off", "", {400, -250}, {100, 50});
    off.SetInteractable(false);

    driver.Step();
    render::FrameCapture frame(graphics.GetRenderer());
    frame.SavePng((root / "masks.png").string());
    auto green = frame.Find([](Rgba8 p) { return p.g > 200 && p.r < 50; });
    ASSERT_TRUE(green);
    EXPECT_EQ(green->h, 300);  // 200 units at 1.5
    // The child's 100 units become 150 pixels centred on x = 360, hence 285; the top and height
    // are the mask's.
    EXPECT_EQ(*green, (PixelBox{285, 390, 150, 300}));

    auto red = frame.Find([](Rgba8 p) { return p.r > 200 && p.g < 50 && p.b < 50; });
    ASSERT_TRUE(red);
    // The full square would start at x = 810 and be 300 wide. A quarter fill leaves the part right
    // of the centre at 960 and above 540, so the box is 150 by 150 from y = 390.
    EXPECT_NEAR(red->x, 960, 1);
    EXPECT_NEAR(red->y, 390, 1);
    EXPECT_NEAR(red->w, 150, 2);
    EXPECT_NEAR(red->h, 150, 2);

    // Red and green are 0.5 * 255 + 0.5 * 26, about 140; blue is 0.5 * 255 + 0.5 * 51 = 153.
    EXPECT_TRUE(Near(frame.Pixel(1560, 540), 140, 140, 153, 8));  // half white over the background
    EXPECT_EQ(frame.Find([](Rgba8 p) { return p.r == 255 && p.g == 0 && p.b == 255; }), (PixelBox{285, 877, 150, 75}));
    Rgba8 disabled = frame.Pixel(1560, 915);
    EXPECT_TRUE(Near(disabled, 112, 112, 125, 10))
        << int(disabled.r) << "," << int(disabled.g) << "," << int(disabled.b);
}

// A graphic whose drawing fails, as an oversized texture once did.
class FailingGraphic : public Graphic {
public:
    void Draw(DrawContext&) override { throw std::runtime_error("no texture"); }
};

// Broken comes first among the canvas's children and Panel last, so a green panel proves that
// drawing went on after the exception.
TEST_F(UiDrawingTest, AFailingGraphicLeavesTheRestDrawn) {
    LogCapture log;
    GameObject& broken = UiBuilder::Element(canvas, "Broken", {-300, 0}, {200, 100});
    broken.AddComponent<FailingGraphic>();
    std::string line;
    // Builds 1200 syllables on one line, far more than the label's 1280 units hold at size 20.
    for (int i = 0; i < 1200; ++i) line += "가";
    UiBuilder::CreateLabel(canvas, "Long", line, {0, 200}, {1280, 40}, 20);
    Image& panel = UiBuilder::CreateImage(canvas, "Panel", {300, 0}, {200, 100}, {0, 1, 0, 1});
    driver.Steps(3);
    render::FrameCapture frame(graphics.GetRenderer());
    PixelBox p = Pixels(panel.GetGameObject());
    EXPECT_TRUE(Near(frame.Pixel(p.x + p.w / 2, p.y + p.h / 2), 0, 255, 0));
    // One error after three frames shows that the repeated failure is logged once, and that the
    // long label logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Broken failed to draw: no texture"));
}

// A popup that grows in scales its text with it.
TEST_F(UiDrawingTest, LabelsFollowTheirObjectsScale) {
    // The scale is set on the parent, not on the label, so the text has to follow a scale it
    // inherits.
    GameObject& popup = UiBuilder::Element(canvas, "Popup", {0, 0}, {600, 100});
    Label& label = UiBuilder::CreateLabel(popup, "Text", "레벨이 올랐습니다", {0, 0}, {600, 100}, 40);
    label.SetAlignment(render::TextAnchor::MiddleCenter);
    // Draws one frame at the given scale and returns the width of the bright pixels, or 0 when
    // there are none.
    auto inkWidth = [&](float scale) {
        popup.GetTransform().SetLocalScale({scale, scale, 1});
        driver.Step();
        render::FrameCapture frame(graphics.GetRenderer());
        auto ink = frame.Find([](Rgba8 px) { return px.r > 200 && px.g > 200 && px.b > 200; });
        return ink ? ink->w : 0;
    };
    int full = inkWidth(1.0f);
    // Without this, a label that drew nothing would pass the comparisons below, as 0 is near 0 /
    // 2.
    ASSERT_GT(full, 100);
    EXPECT_NEAR(inkWidth(0.5f), full / 2.0, 4);
    EXPECT_NEAR(inkWidth(0.25f), full / 4.0, 4);
}

// Of a 500-row list only the rows in its viewport are drawn.
TEST_F(UiDrawingTest, AScrollListDrawsOnlyItsVisibleRows) {
    ScrollRect& list = UiBuilder::CreateScrollView(canvas, "List", {0, 0}, {400, 300});
    RectTransform& content = *list.Content();
    VerticalLayoutGroup& rows = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
    // Row heights come from each LayoutElement's 30 units, and switching off the expansion keeps
    // rows from being stretched. The fitter then sizes the content to its rows, about 500 * 30 =
    // 15000 units in a viewport of 300.
    rows.settings.controlHeight = true;
    rows.settings.forceExpandHeight = false;
    content.GetGameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 500; ++i) {
        Image& row = UiBuilder::CreateImage(content.GetGameObject(), "Row" + std::to_string(i), {0, 0}, {400, 30},
                                            {0.2f, 0.2f, 0.3f, 1});
        row.GetGameObject().AddComponent<LayoutElement>().preferredHeight = 30;
        UiBuilder::CreateLabel(row.GetGameObject(), "Name", "아이템 " + std::to_string(i), {0, 0}, {380, 30}, 18);
    }
    driver.Steps(2);
    auto drawsPerFrame = [&] {
        // The renderer's counter keeps growing, so one frame's draws are the difference across a
        // step.
        uint64_t before = graphics.GetRenderer().Stats().geometryCalls;
        driver.Step();
        return graphics.GetRenderer().Stats().geometryCalls - before;
    };
    // 10 rows show (11 when cut), two draws each, beside the list's own few.
    uint64_t top = drawsPerFrame();
    // The limit is 2 * 11 + 4 = 26 calls; drawing 500 rows at two each would take 1000.
    EXPECT_LE(top, 2u * 11 + 4);
    // Counts again from another scroll position, because skipping must follow the viewport and not
    // just favour the first rows. A step passes before counting so the move has been laid out.
    list.SetVerticalNormalizedPosition(0.0f);
    driver.Step();
    EXPECT_LE(drawsPerFrame(), 2u * 11 + 4);
    render::FrameCapture frame(graphics.GetRenderer());
    // Guards against a low count that comes from drawing nothing. The rows' own red is 0.2 * 255 =
    // 51, so they cannot match by themselves.
    EXPECT_TRUE(frame.Find([](Rgba8 px) { return px.r > 200; }, Pixels(list.GetGameObject())));
}

}  // namespace
}  // namespace engine::ui
