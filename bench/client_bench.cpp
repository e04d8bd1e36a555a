// The client frame at the scale of a busy screen, on the accelerated
// offscreen renderer: 2,000 sprites, 500 labels whose text changes, a
// 500-row list and 200 damage numbers growing in. Reports the frame time and
// the texture uploads per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Builds a synthetic client screen and steps it frame by frame, so the benchmarks can time a frame
// and read renderer counters around it. The constructor fills one scene with sprites, number
// labels, canvas labels and a scroll list, or with the list alone. Creation also records the
// labels in two pointer lists, and Frame walks those lists to change text and sizes before it runs
// and presents the scene. Each benchmark warms its screen first, notes the counters, runs the
// timed frames and reports the difference per frame.
struct ClientFrame {
    enum class Content { Everything, ListOnly };

    // The list is built in both modes, and BM_ScrollList relies on that to find its ScrollRect.
    explicit ClientFrame(Content content = Content::Everything)
        : window(Settings()), graphics(window, "."), scene(clock) {
        world = &render::RenderWorld::Attach(scene, graphics, false);
        input.SetScreenSize(1280, 720);
        ui = &ui::UiSystem::Install(scene, input);
        ui->AttachGraphics(graphics);
        GameObject& cam = scene.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        auto& camera = cam.AddComponent<render::Camera>();
        camera.orthographicSize = render::CameraView::OrthographicSizeFor(16, 1);
        camera.backgroundColor = {0.1f, 0.1f, 0.2f, 1};
        GameObject& canvas = ui->CreateCanvas("UI");
        if (content == Content::Everything) {
            Sprites();
            DamageNumbers();
            Labels(canvas);
        }
        List(canvas);
    }

    // Static because it supplies the argument for the first member, when no other member has been
    // constructed yet.
    static render::WindowSettings Settings() {
        render::WindowSettings s;
        s.offscreen = s.hidden = true;
        return s;
    }

    void Sprites() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 180, 60, 255));
        auto sprite = std::make_shared<render::Sprite>();
        // All 2,000 objects share this one sprite and its texture, so the sprites need a single
        // texture between them.
        sprite->texture = graphics.GetRenderer().CreateTexture(s, render::TextureFilter::Nearest);
        sprite->rect = {0, 0, 16, 16};
        SDL_FreeSurface(s);
        for (int i = 0; i < 2000; ++i) {
            GameObject& o = scene.CreateObject("Sprite");
            // A grid of 50 columns and 40 rows: x runs from -25 to 24 and y from -10 to 9.5.
            // Sprite 1999 has column 49 and row 39, so it sits at (24, 9.5).
            o.GetTransform().SetPosition(
                {static_cast<float>(i % 50) - 25.0f, static_cast<float>(i / 50) * 0.5f - 10.0f, 0});
            if (i % 2) o.GetTransform().SetLocalScale({-1, 1, 1});  // facing left
            o.AddComponent<render::SpriteRenderer>().sprite = sprite;
        }
    }

    void DamageNumbers() {
        for (int i = 0; i < 200; ++i) {
            GameObject& o = scene.CreateObject("Damage");
            o.GetTransform().SetPosition({static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f, 0});
            auto& label = o.AddComponent<render::TextLabel>();
            // Texts run from 100 to 1493 in steps of 7, so no two numbers are the same.
            label.text = std::to_string(100 + i * 7);
            label.style.alignment = render::TextAnchor::MiddleCenter;
            damage.push_back(&label);
        }
    }

    void Labels(GameObject& canvas) {
        for (int i = 0; i < 500; ++i) {
            ui::Label& l = ui::UiBuilder::CreateLabel(
                canvas, "Stat", "", {static_cast<float>(i % 10) * 120 - 580, 300 - static_cast<float>(i / 10) * 12},
                {120, 14}, 12);
            // A plain pointer that Frame writes through, so the label must outlive its entry in
            // the list.
            changing.push_back(&l);
        }
    }

    void List(GameObject& canvas) {
        ui::ScrollRect& list = ui::UiBuilder::CreateScrollView(canvas, "Inventory", {400, -100}, {400, 400});
        GameObject& content = list.Content()->GetGameObject();
        auto& rows = content.AddComponent<ui::VerticalLayoutGroup>();
        rows.settings.controlHeight = true;
        rows.settings.forceExpandHeight = false;
        // The content takes its height from its rows. 500 rows of 30 want at least 15,000 units
        // against a view 400 high, which leaves a long way to scroll.
        content.AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 500; ++i) {
            ui::Image& row = ui::UiBuilder::CreateImage(content, "Row", {0, 0}, {400, 30}, {0.2f, 0.2f, 0.3f, 1});
            row.GetGameObject().AddComponent<ui::LayoutElement>().preferredHeight = 30;
            ui::UiBuilder::CreateLabel(row.GetGameObject(), "Name", "아이템 " + std::to_string(i), {0, 0}, {380, 30},
                                       18);
        }
    }

    // One frame: a tenth of the labels show new values, the
    // damage numbers shrink from twice their size over 30 frames.
    void Frame() {
        ++frame;
        for (size_t i = 0; i < changing.size(); ++i) {
            // On frame 121 labels 1, 11, up to 491 match, and label 1 shows 121001. On frame 122
            // they return to their fixed text while the next tenth changes, so about 100 labels
            // differ from the frame before. The index stays below 1000, so no changing value ever
            // repeats.
            bool changes = static_cast<int64_t>(i % 10) == frame % 10;
            changing[i]->SetText(changes ? "경험치 " + std::to_string(frame * 1000 + static_cast<int64_t>(i))
                                         : "공격력 " + std::to_string(i));
        }
        for (size_t i = 0; i < damage.size(); ++i) {
            // Adding the index staggers the labels over the 60-step cycle, so one frame holds
            // every size from 60 down to 30. Steps 0 to 29 give 60 to 31, and steps 30 to 59 hold
            // 30.
            int64_t step = (frame + static_cast<int64_t>(i)) % 60;
            damage[i]->style.fontSize = step < 30 ? 60 - static_cast<int>(step) : 30;
        }
        input.BeginFrame(frame, 1.0f / 60);
        // Simulated time moves by a fixed sixtieth of a second however long the frame really took,
        // so slow and fast machines run the same frames.
        clock.Advance(1.0 / 60);
        scene.RunFrame();
        graphics.GetRenderer().Present();
    }

    // Declaration order matters: members are constructed from top to bottom, so the window exists
    // before graphics takes it and the clock before the scene does. Destruction runs in reverse.
    render::Window window;
    render::Graphics graphics;
    ManualClock clock;
    Scene scene;
    input::InputState input;
    render::RenderWorld* world = nullptr;
    ui::UiSystem* ui = nullptr;
    std::vector<ui::Label*> changing;
    std::vector<render::TextLabel*> damage;
    int64_t frame = 0;
};

// Rectangles the layout passes wrote so far.
uint64_t Placed(const ui::UiSystem& ui) { return ui.LayoutCounts().childrenPlaced + ui.LayoutCounts().sizesFitted; }

void BM_ClientFrame(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment. This must come before the client
    // creates its window, because SDL reads the variable when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientFrame client;
    // 120 frames are two full turns of the 60-step size cycle.
    for (int i = 0; i < 120; ++i) client.Frame();  // warm: every label and size seen once
    const render::RenderStats& stats = client.graphics.GetRenderer().Stats();
    // A copy of the running total, while stats is a reference that keeps counting. Subtracting the
    // two leaves out the warm-up uploads.
    uint64_t uploads = stats.textureUploads;
    for (auto _ : state) client.Frame();
    state.counters["uploads/frame"] = benchmark::Counter(static_cast<double>(stats.textureUploads - uploads) /
                                                         static_cast<double>(state.iterations()));
    // A total at the end of the run, not a figure per frame.
    state.counters["cachedLabels"] = static_cast<double>(client.graphics.Text().CachedLabels());
}
BENCHMARK(BM_ClientFrame)->Unit(benchmark::kMillisecond);

// The same screen with nothing changing: no texture work at all.
void BM_UnchangedClientFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientFrame client;
    client.changing.clear();
    // Sizes are fixed before the list is cleared, since the pointers are gone afterwards. Emptying
    // both lists turns the loops in Frame into no-ops, yet the labels stay in the scene.
    for (auto* d : client.damage) d->style.fontSize = 30;
    client.damage.clear();
    for (int i = 0; i < 5; ++i) client.Frame();
    const render::RenderStats& stats = client.graphics.GetRenderer().Stats();
    uint64_t uploads = stats.textureUploads, placed = Placed(*client.ui);
    for (auto _ : state) client.Frame();
    state.counters["uploads/frame"] = benchmark::Counter(static_cast<double>(stats.textureUploads - uploads) /
                                                         static_cast<double>(state.iterations()));
    // Anything above zero means layout passes still wrote rectangles during the timed frames.
    state.counters["placed/frame"] =
        benchmark::Counter(static_cast<double>(Placed(*client.ui) - placed) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UnchangedClientFrame)->Unit(benchmark::kMillisecond);

// The 500-row list alone, scrolled a little each frame.
void BM_ScrollList(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientFrame client(ClientFrame::Content::ListOnly);
    ui::ScrollRect* list = client.scene.FindObjectOfType<ui::ScrollRect>();
    for (int i = 0; i < 5; ++i) client.Frame();
    const render::RenderStats& stats = client.graphics.GetRenderer().Stats();
    uint64_t draws = stats.geometryCalls;
    float position = 1.0f;
    for (auto _ : state) {
        // The first timed frame uses 0.99, and after about 100 steps the position starts again
        // from 1. It is set before Frame so that the same frame runs with it.
        position = position <= 0.0f ? 1.0f : position - 0.01f;
        list->SetVerticalNormalizedPosition(position);
        client.Frame();
    }
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(stats.geometryCalls - draws) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScrollList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
