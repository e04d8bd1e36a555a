/*
 * Draws a scene's drawables through its cameras once per frame. Attach stores the world as a scene
 * service, takes in the components already there and adds the render systems. DrawFrame then sorts
 * the drawables once and hands that list to DrawCamera for each camera. Entries pair a raw pointer
 * with an alive token, so Prune has to run before a stored pointer is followed.
 */
#include "engine/render/RenderWorld.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine::render {

RenderWorld::RenderWorld(Graphics& graphics) : graphics(graphics) {}

RenderWorld& RenderWorld::Attach(Scene& scene, Graphics& graphics, bool present) {
    RenderWorld& world = scene.SetService(std::make_shared<RenderWorld>(graphics));
    for (GameObject* o : scene.Objects()) {
        for (Drawable* d : o->GetComponents<Drawable>()) world.Register(*d);
        for (Camera* c : o->GetComponents<Camera>()) world.Register(*c);
    }
    // The systems below keep this raw pointer, so the service must stay in place for as long as
    // they run.
    RenderWorld* w = &world;
    scene.Systems().Add(
        FramePhase::Render, "render.world",
        [w](Scene& s) {
            w->GetGraphics().Text().BeginFrame(s.GetTime().FrameCount());
            w->DrawFrame();
        },
        WorldOrder);
    // Without this system nothing here presents the frame, and showing it is up to the caller.
    if (present)
        scene.Systems().Add(
            FramePhase::Render, "render.present", [w](Scene&) { w->GetGraphics().GetRenderer().Present(); },
            PresentOrder);
    return world;
}

void RenderWorld::SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

void RenderWorld::Register(Drawable& drawable) {
    // A new component may reuse the address of a destroyed one, so an equal pointer is a duplicate
    // only while its token is alive.
    for (const auto& e : drawables)
        if (e.item == &drawable && *e.alive) return;
    drawables.push_back({&drawable, drawable.AliveToken()});
}

void RenderWorld::Register(Camera& camera) {
    for (const auto& e : cameras)
        if (e.item == &camera && *e.alive) return;
    cameras.push_back({&camera, camera.AliveToken()});
}

template <class T>
void RenderWorld::Prune(std::vector<Entry<T>>& entries) {
    std::erase_if(entries, [](const Entry<T>& e) { return !*e.alive; });
}

std::vector<Camera*> RenderWorld::Cameras() const {
    Prune(cameras);
    std::vector<Camera*> out;
    for (const auto& e : cameras)
        if (e.item->IsActiveAndEnabled() && !e.item->IsDestroyPending()) out.push_back(e.item);
    // Texture cameras go first, so their images are finished before a screen camera draws: one
    // with depth 3 still precedes a screen camera with depth 0. Then lower depth goes first, and
    // the instance id settles ties.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetWidth > 0 && a->targetHeight > 0, tb = b->targetWidth > 0 && b->targetHeight > 0;
        if (ta != tb) return ta;
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->InstanceId() < b->InstanceId();
    });
    return out;
}

std::vector<Drawable*> RenderWorld::Drawables() const {
    Prune(drawables);
    std::vector<Drawable*> out;
    for (const auto& e : drawables)
        if (e.item->IsActiveAndEnabled()) out.push_back(e.item);
    // Later drawables cover earlier ones. The layer outranks the order: order 99 in Ground stays
    // beneath order 0 in Default.
    std::stable_sort(out.begin(), out.end(), [](const Drawable* a, const Drawable* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->InstanceId() < b->InstanceId();
    });
    return out;
}

void RenderWorld::DrawFrame() {
    Renderer& r = graphics.GetRenderer();
    r.SetTarget(nullptr);
    SetScreenSize(r.OutputWidth(), r.OutputHeight());
    // Black remains wherever no screen camera fills or draws.
    r.Clear(Color::Black());
    std::vector<Drawable*> sorted = Drawables();
    for (Camera* c : Cameras()) DrawCamera(*c, sorted);
    // If only texture cameras ran, the last texture would still be the target.
    r.SetTarget(nullptr);
}

void RenderWorld::DrawCamera(Camera& camera, const std::vector<Drawable*>& sorted) {
    Renderer& r = graphics.GetRenderer();
    bool toTexture = camera.targetWidth > 0 && camera.targetHeight > 0;
    if (toTexture) {
        // The texture is kept across frames and replaced only when the requested size changes.
        if (!camera.target || camera.target->Width() != camera.targetWidth ||
            camera.target->Height() != camera.targetHeight)
            camera.target = r.CreateTargetTexture(camera.targetWidth, camera.targetHeight, TextureFilter::Nearest);
        r.SetTarget(camera.target.get());
    } else {
        r.SetTarget(nullptr);
    }
    CameraView view = camera.View();
    RectF area = view.DrawRect();
    r.SetClip(area);
    // A screen camera fills just its own rect, which leaves earlier cameras visible around it.
    // With Nothing, it draws over what is already there.
    if (camera.clearFlags == CameraClear::SolidColor) {
        if (toTexture)
            r.Clear(camera.backgroundColor);
        else
            r.FillRect(area, camera.backgroundColor);
    }
    DrawContext context{graphics, view.WorldToPixels()};
    for (Drawable* d : sorted) {
        int layer = d->GetGameObject().Layer();
        // Layer n is bit n: a mask of 256 passes layer 8 alone. The shift needs a layer in 0..31.
        if ((camera.cullingMask & (1u << layer)) == 0) continue;
        // Caught per drawable, so one that throws is logged and the rest are still drawn.
        try {
            d->Draw(context);
        } catch (const std::exception& e) {
            Log::Exception(fmt::format("Drawing failed: {}", e.what()), d->Name());
        }
    }
    // Keeps this camera's clip from cutting off whatever is drawn next.
    r.SetClip(std::nullopt);
}

}  // namespace engine::render
