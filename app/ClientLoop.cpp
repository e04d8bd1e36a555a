#include "ClientLoop.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/ClientWindow.h"
#include "engine/ui/UiSystem.h"

namespace {

// The empty scene's sky.
constexpr engine::render::Color kBackground{0.44f, 0.62f, 0.85f, 1.0f};
// Asleep in the background, the loop still looks for events this often (ms).
constexpr int kBackgroundWaitMs = 100;

std::string AssetRoot() {
    const char* env = std::getenv("HANEUL_ASSETS");
    return env && *env ? env : "assets";
}

// Audio that plays in the background would keep playing behind other apps.
void PauseAudio(bool pause) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;
    if (pause) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace

int ClientLoop::Run() {
    engine::ui::ClientWindow client;
    client.SetBackgroundListener(PauseAudio);
    engine::render::Graphics graphics(client.GetWindow(), AssetRoot());
    engine::Scene scene(engine::SystemClock::Instance());
    engine::render::RenderWorld& world = engine::render::RenderWorld::Attach(scene, graphics, false);
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Install(scene, client.Input());
    ui.AttachGraphics(graphics);
    engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::render::Camera>().backgroundColor = kBackground;
    ui.CreateCanvas("UI");
    engine::Log::Info(std::string("client window ") + std::to_string(client.GetWindow().PixelWidth()) + " x " +
                      std::to_string(client.GetWindow().PixelHeight()));

    const engine::Clock& clock = engine::SystemClock::Instance();
    double last = clock.MonotonicSeconds();
    for (int64_t frame = 1; !engine::Application::QuitRequested(); ++frame) {
        double now = clock.MonotonicSeconds();
        float dt = static_cast<float>(std::clamp(now - last, 0.0, 0.25));
        last = now;
        if (!client.PumpEvents(frame, dt)) break;
        if (client.InBackground()) {
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            continue;
        }
        world.SetScreenSize(client.Input().ScreenWidth(), client.Input().ScreenHeight());
        scene.RunFrame();
        bool lastFrame = options.frames > 0 && frame >= options.frames;
        if (lastFrame && !options.screenshot.empty())
            engine::render::FrameCapture(client.GetRenderer()).SavePng(options.screenshot);
        client.GetRenderer().Present();
        if (lastFrame) break;
    }
    engine::Log::Info("client closed");
    return 0;
}
