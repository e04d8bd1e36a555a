#include "app/ClientLoop.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/ClientWindow.h"
#include "engine/ui/UiSystem.h"
#include "game/client/ClientCameraMMO2D.h"

namespace {

// The sky outside the world's ground.
constexpr engine::render::Color kBackground{0.44f, 0.62f, 0.85f, 1.0f};
// Asleep in the background, the loop still looks for events this often (ms).
constexpr int kBackgroundWaitMs = 100;
// When the display names no refresh rate.
constexpr double kDefaultRefreshRate = 60.0;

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

double DisplayRefreshRate() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return kDefaultRefreshRate;
}

}  // namespace

ClientLoop::ClientLoop(Options options, engine::Scene& scene, engine::FrameLoop& loop)
    : options(std::move(options)), loop(loop) {
    client = std::make_unique<engine::ui::ClientWindow>();
    client->SetBackgroundListener(PauseAudio);
    graphics = std::make_unique<engine::render::Graphics>(client->GetWindow(), AssetRoot());
    world = &engine::render::RenderWorld::Attach(scene, *graphics, false);
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Install(scene, client->Input());
    ui.AttachGraphics(*graphics);
    engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::render::Camera>().backgroundColor = kBackground;
    ui.CreateCanvas("UI");
    world->SetScreenSize(client->Input().ScreenWidth(), client->Input().ScreenHeight());
    // The local player makes the follow its target when it starts.
    cameraObject.AddComponent<ClientCameraMMO2D>();
    engine::Log::Info(std::string("client window ") + std::to_string(client->GetWindow().PixelWidth()) + " x " +
                      std::to_string(client->GetWindow().PixelHeight()));

    // The present waits for the display where it can; the loop's own pacing
    // at the display's rate covers renderers that do not.
    loop.SetFramesPerSecond(DisplayRefreshRate());
    lastFrameTime = engine::SystemClock::Instance().MonotonicSeconds();
    client->PumpEvents(1, 0.0f);
    loop.onFrame = [this] { AfterFrame(); };
}

ClientLoop::~ClientLoop() {
    loop.onFrame = nullptr;
    engine::Log::Info("client closed");
}

void ClientLoop::AfterFrame() {
    const bool lastFrame = options.frames > 0 && loop.FrameCount() + 1 >= options.frames;
    if (!client->InBackground()) {
        if (lastFrame && !options.screenshot.empty())
            engine::render::FrameCapture(client->GetRenderer()).SavePng(options.screenshot);
        client->GetRenderer().Present();
    }
    if (lastFrame) {
        engine::Application::RequestQuit();
        return;
    }
    const double now = engine::SystemClock::Instance().MonotonicSeconds();
    const float dt = static_cast<float>(std::clamp(now - lastFrameTime, 0.0, 0.25));
    lastFrameTime = now;
    // The events are the next frame's input.
    if (!client->PumpEvents(loop.FrameCount() + 2, dt)) {
        engine::Application::RequestQuit();
        return;
    }
    // Asleep in the background: no drawing, but the scene (a host's world) runs on.
    if (client->InBackground()) SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
    world->SetScreenSize(client->Input().ScreenWidth(), client->Input().ScreenHeight());
}
