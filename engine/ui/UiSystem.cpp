/*
 * Runs a scene's interface by hooking three callbacks into its frame: input events, then layout,
 * then drawing. Canvases and scroll views enter a shared registry, which the event system and the
 * layout and draw passes read. Drawing walks each canvas's object tree depth first, carrying
 * opacity in the draw context and the clip rectangle as an argument, and puts both back on the way
 * up. Layout and events work without a renderer; drawing waits until one is attached.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace engine::ui {
namespace {

// No rectangle in a means nothing clips yet, so b alone is the result. Rectangles that do not meet
// give an empty one instead of a negative size: spans 0 to 100 and 150 to 250 give x0 = 150, x1 =
// 100 and a width of 0.
std::optional<render::RectF> Intersect(const std::optional<render::RectF>& a, const render::RectF& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return render::RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Group opacity of this object alone, given the opacity above it.
float OwnAlpha(const GameObject& object, float above) {
    // Groups on one object apply in component order: with 0.5 above, a group of 0.5 gives 0.25.
    // One that ignores its parents replaces the product so far, dropping earlier groups on this
    // object too.
    float a = above;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        a = g->IgnoreParentGroups() ? g->Alpha() : a * g->Alpha();
    }
    return a;
}

// Rectangles that merely share an edge count as outside, since no pixel overlaps.
bool Outside(const render::RectF& r, const render::RectF& clip) {
    return r.x >= clip.x + clip.w || r.x + r.w <= clip.x || r.y >= clip.y + clip.h || r.y + r.h <= clip.y;
}

// A parent whose group places its children under a mask: its rectangle and
// screen matrix, worked out once for all of them.
struct ParentSpace {
    Rect rect;
    Matrix4x4 toScreen;
};

// Draws an object's own graphics before its children, so children land on top and later siblings
// cover earlier ones. masked is kept apart from clip because the renderer may already have a clip
// when no RectMask is involved. placedIn is non-null only below a mask.
void DrawTree(GameObject& object, DrawContext& ctx, std::optional<render::RectF> clip, bool masked,
              const ParentSpace* placedIn) {
    if (!object.ActiveInHierarchy()) return;
    // Under a mask, a row of a layout group wholly outside it (a list's far
    // rows) is skipped with everything under it.
    if (placedIn && !LayoutGroup::IgnoresLayout(object)) {
        RectTransform* rt = object.GetComponent<RectTransform>();
        // clip holds a value here: placedIn is set only when childMasked is, and that flag is
        // raised together with a clip. Returning now leaves nothing to undo, as neither the
        // opacity nor the renderer's clip has been changed yet.
        if (rt && Outside(ctx.ToPixels(rt->ScreenRectUnder(placedIn->rect, placedIn->toScreen)), *clip)) return;
    }
    float saved = ctx.alpha;
    ctx.alpha = OwnAlpha(object, saved);
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->Enabled()) g->DrawGuarded(ctx);
    }
    std::optional<render::RectF> childClip = clip;
    bool childMasked = masked;
    if (RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            // Nested masks can only narrow the area, because the new rectangle is cut against the
            // one inherited.
            childClip = Intersect(clip, ctx.ToPixels(rt->ScreenRect()));
            childMasked = true;
        }
    }
    if (childClip != clip) ctx.renderer.SetClip(childClip);
    // Lives on this call's stack for the whole child loop, so the pointer handed to the children
    // stays valid while they draw.
    std::optional<ParentSpace> space;
    if (childMasked && !object.Children().empty() && LayoutGroup::PlacesChildren(object)) {
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            rt->Sync(true);
            space = ParentSpace{rt->LocalRect(), object.GetTransform().LocalToWorldMatrix()};
        }
    }
    for (GameObject* child : object.Children())
        DrawTree(*child, ctx, childClip, childMasked, space ? &*space : nullptr);
    if (childClip != clip) ctx.renderer.SetClip(clip);
    ctx.alpha = saved;
}

}  // namespace

// events is built on registry, which must therefore stay declared before it in the class.
UiSystem::UiSystem(Scene& scene, const input::InputState& input) : scene(scene), input(input), events(registry) {
    // Those enabled before the interface was installed.
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (c->Enabled()) Register(*c);
    }
    for (ScrollRect* s : scene.FindObjectsOfType<ScrollRect>()) {
        if (s->Enabled()) Register(*s);
    }
    inputSystem = scene.Systems().Add(FramePhase::Input, "ui events", [this](Scene&) { ProcessEvents(); });
    layoutSystem = scene.Systems().Add(FramePhase::PostLate, "ui layout", [this](Scene&) { UpdateLayout(); });
    drawSystem = scene.Systems().Add(
        FramePhase::Render, "ui draw", [this](Scene&) { Draw(); }, kDrawOrder);
}

// The callbacks hold this, so they must leave the scene's systems before the object is gone.
UiSystem::~UiSystem() {
    scene.Systems().Remove(inputSystem);
    scene.Systems().Remove(layoutSystem);
    scene.Systems().Remove(drawSystem);
}

UiSystem& UiSystem::Install(Scene& scene, const input::InputState& input) {
    return scene.SetService(std::make_shared<UiSystem>(scene, input));
}

UiSystem* UiSystem::Of(Scene& scene) { return scene.FindService<UiSystem>(); }

// The library of our own is made on first use and kept, so a reference taken before a renderer is
// attached stays valid, though later calls return the renderer's library.
render::FontLibrary& UiSystem::Fonts() {
    if (text) return text->Fonts();
    if (!ownFonts) ownFonts = std::make_unique<render::FontLibrary>();
    return *ownFonts;
}

void UiSystem::AttachRenderer(render::Renderer& r, render::TextRenderer& t) {
    renderer = &r;
    text = &t;
    // SDL starts with text input on; the IME should only run while a field has focus.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void UiSystem::AttachGraphics(render::Graphics& graphics) {
    AttachRenderer(graphics.GetRenderer(), graphics.Text());
    sprites = &graphics.Sprites();
}

void UiSystem::DetachRenderer() {
    renderer = nullptr;
    text = nullptr;
}

// The size is set at once so the canvas can be laid out before the next input phase refreshes it.
GameObject& UiSystem::CreateCanvas(std::string name) {
    GameObject& root = scene.CreateObject(std::move(name));
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetScreenSize(input.ScreenWidth(), input.ScreenHeight());
    return root;
}

void UiSystem::Register(Canvas& canvas) {
    registry.Add(canvas);
    canvas.SetScreenSize(input.ScreenWidth(), input.ScreenHeight());
}

void UiSystem::RebuildLayout(RectTransform& root) { LayoutRebuilder::Rebuild(root, layoutStats); }

// Canvases take the current screen size before events are processed, so a resize is known to them
// in the same frame.
void UiSystem::ProcessEvents() {
    for (Canvas* c : registry.Canvases()) c->SetScreenSize(input.ScreenWidth(), input.ScreenHeight());
    events.Process(input);
}

void UiSystem::UpdateLayout() {
    // Copies: a layout step may enable or disable widgets.
    for (Canvas* c : std::vector<Canvas*>(registry.Canvases())) LayoutRebuilder::Rebuild(c->Root(), layoutStats);
    // Clamping follows the layout of all canvases because it depends on the content sizes the
    // layout has just set.
    for (ScrollRect* s : std::vector<ScrollRect*>(registry.ScrollViews())) s->ClampContent();
}

void UiSystem::Draw() {
    if (!renderer || !text) return;
    text->BeginFrame(scene.GetTime().FrameCount());
    // Masks start from whatever clip the renderer already has, and DrawTree restores it after each
    // masked subtree.
    std::optional<render::RectF> clip = renderer->Clip();
    for (Canvas* c : registry.InDrawingOrder()) {
        DrawContext ctx{*renderer, *text, c->ScreenHeight(), c->ScaleFactor(), 1.0f};
        DrawTree(c->GetGameObject(), ctx, clip, false, nullptr);
    }
}

}  // namespace engine::ui
