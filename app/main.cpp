/*
 * Turns the command line, a settings file and the environment into one mode (host, dedicated
 * server or client) and runs it until a quit. Arguments are parsed first because they choose the
 * file; settings are loaded before the scene because the database, the manager and the frame rate
 * are built from them. Activating the manager's object may already start a server, so the explicit
 * starts after it check IsServerActive. The exit code is 2 for arguments or settings that can't be
 * read, 1 for a failure later on or an incomplete drain, and 0 otherwise.
 */
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ClientLoop.h"
#include "app/ProgramSettings.h"
#include "app/ServerShutdown.h"
#include "app/road/ClientRoad.h"
#include "app/road/GameComponents.h"
#include "app/road/WorldScene.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/physics/LayerTable.h"
#include "game/login/Database.h"
#include "game/login/DatabaseSettings.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/logoutTools.h"

namespace {

// Both callers run before the file and the environment are loaded, so the values printed are the
// declared defaults.
void PrintUsage(const engine::Settings& settings) {
    std::printf(
        "usage: haneul [--server] [--headless] [--config FILE] [--frames N] [--screenshot FILE] [--version] [--help]\n"
        "modes:\n"
        "  --server         run a dedicated server (no window) until SIGINT or SIGTERM\n"
        "  --headless       behave as if no display were present (a server when startOnHeadless)\n"
        "  (neither)        run the host: a window over a server and its own client\n"
        "  --config FILE    settings file (a JSON object); else config/server.json or\n"
        "                   config/client.json when present\n"
        "  --frames N       client: close after N frames\n"
        "  --screenshot FILE  client: save the last frame drawn as PNG\n"
        "settings (file key, then environment variable, default):\n");
    for (const auto& entry : settings.Entries()) {
        std::printf("  %-26s %-36s %s\n      %s\n", entry.name.c_str(),
                    engine::Settings::EnvironmentName(entry.name).c_str(), settings.Shown(entry.name).c_str(),
                    entry.help.c_str());
    }
}

// A signal handler may portably write to this type. The flag stays set once raised, unlike the
// quit request.
volatile std::sig_atomic_t stopSignalled = 0;

void OnStopSignal(int) {
    stopSignalled = 1;
    engine::Application::RequestQuit();
}

// config is optional so that a missing --config, which falls back to a file by mode, differs from
// a given one.
struct Arguments {
    bool server = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> config;
    ClientLoop::Options client;
};

}  // namespace

// Argument parsing and mode selection; the frame loop runs the scene, the
// network manager and the client's work until a quit is requested.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::Settings settings;
    DeclareProgramSettings(settings);
    Arguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Guards each ++i below: with "--frames" as the last of one argument, i + 1 is 1, the size
        // is 1, and the program exits with 2.
        if ((a == "--frames" || a == "--screenshot" || a == "--config") && i + 1 >= args.size()) {
            std::fprintf(stderr, "haneul: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--frames") {
            try {
                parsed.client.frames = std::stoi(args[++i]);
            } catch (const std::exception&) {
                // Text such as "many", or a number too large for int, throws; -1 then meets the
                // same refusal as 0.
                parsed.client.frames = -1;
            }
            if (parsed.client.frames < 1) {
                std::fprintf(stderr, "haneul: --frames needs a whole number above 0\n");
                return 2;
            }
        } else if (a == "--screenshot") {
            parsed.client.screenshot = args[++i];
        } else if (a == "--server") {
            parsed.server = true;
        } else if (a == "--headless") {
            // read by Application::IsHeadless
        } else if (a == "--config") {
            parsed.config = args[++i];
        } else if (a == "--version") {
            parsed.version = true;
        } else if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else {
            std::fprintf(stderr, "haneul: unknown argument '%s'\n", a.c_str());
            PrintUsage(settings);
            return 2;
        }
    }
    // Answered after the whole line is parsed, so an unknown argument still exits with 2, and
    // before any settings file is read, so a broken one can't block it.
    if (parsed.version) {
        std::printf("%s\n", engine::Application::VersionText().c_str());
        return 0;
    }
    if (parsed.help) {
        PrintUsage(settings);
        return 0;
    }

    const bool headless = engine::Application::IsHeadless(args);
    try {
        // An empty path means no file. The existence test applies just to the fallback; a file
        // named by --config goes to LoadFile untested.
        std::filesystem::path file = parsed.config.value_or(std::string());
        if (!parsed.config) {
            std::filesystem::path fallback = parsed.server || headless ? "config/server.json" : "config/client.json";
            if (std::filesystem::exists(fallback)) file = fallback;
        }
        if (!file.empty()) settings.LoadFile(file);
        settings.LoadEnvironment();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "haneul: %s\n", error.what());
        return 2;
    }

    // Installed before the scene is built, so a signal during a slow start sets the flag instead
    // of killing the process.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (parsed.server || headless) engine::Application::SetNoGraphicsDevice(true);

    try {
        // Layer names and trigger pairs are the project's, before any scene.
        engine::physics::LayerTable::LoadProject();
        GameComponents::RegisterAll();
        engine::Scene scene(engine::SystemClock::Instance(), "World");
        // Every connection the database layer opens comes from these settings.
        Database::Use(std::make_shared<DatabaseInstance>(DatabaseSettings::From(settings)));
        // The world's manager comes inactive: configured before it is created, as its creation runs the headless
        // start.
        NetworkManagerMMO& manager = WorldScene::Load(scene, settings.GetString("worldScene"));
        // Components added to this object below share its inactive state, so they can be filled in
        // before SetActive.
        engine::GameObject& holder = manager.GetGameObject();
        ApplyNetworkSettings(settings, manager);
        manager.ApplySettings(settings);
        engine::FrameLoop loop(scene, settings.GetDouble("frameRate"));
        // A client with a display draws each frame and is paced by the display.
        std::optional<ClientLoop> window;
        // Host needs both a display and no --server. Headless without --server is left to
        // activation: a server if that started one, else a client.
        const bool host = !parsed.server && !headless;
        if (host) {
            window.emplace(parsed.client, scene, loop);
            // The host's client takes the client's road; the host starts once the stand-in answered.
            auto& road = holder.AddComponent<ClientRoad>();
            road.manager = &manager;
            road.options.characterName = settings.GetString("characterName");
            road.options.standInHost = settings.GetString("standInHost");
            // Checked at full width before the cast: 65536 would otherwise narrow to port 0.
            const int64_t standInPort = settings.GetInt("standInPort");
            if (standInPort < 1 || standInPort > 65535)
                throw engine::SettingsError("setting 'standInPort' must be a port (1-65535)");
            road.options.standInPort = static_cast<uint16_t>(standInPort);
            // Replaces the road's default StartClient. It is called from a later Tick, so the host
            // has no server yet when the mode is logged below.
            road.connect = [](NetworkManagerMMO& m) { m.StartHost(); };
            holder.AddComponent<logoutTools>().manager = &manager;
        }
        holder.SetActive(true);
        if (parsed.server) {
            if (!manager.IsServerActive()) manager.StartServer();
        } else if (!host && !manager.IsServerActive()) {
            manager.StartClient();
        }
        // The host is named by its flag, since IsServerActive would still be false for it and give
        // "client".
        const char* mode =
            host ? "host" : (manager.IsServerActive() ? (parsed.server ? "server" : "server (headless)") : "client");
        engine::Log::Info(std::string("haneul ") + engine::Application::VersionText() + ": mode " + mode);
        for (const auto& entry : settings.Entries()) {
            if (entry.source != "default") {
                engine::Log::Info("setting " + entry.name + " = " + settings.Shown(entry.name) + " (" + entry.source +
                                  ")");
            }
        }
        if (manager.IsServerActive()) {
            engine::Log::Info("serving on port " + std::to_string(manager.server.Port()));
        }
        // The loop clears a quit asked before it runs: a signal that came during the start still stops it.
        loop.onFrame = [hook = loop.onFrame] {
            // The capture copies the hook set earlier, which this assignment would otherwise drop.
            if (hook) hook();
            if (stopSignalled) engine::Application::RequestQuit();
        };
        loop.Run();
        // Ended here rather than at the end of the block, so the window's work is over before the
        // client and server stop.
        if (window) window.reset();
        engine::Log::Info("stopping");
        if (manager.IsClientActive()) manager.StopClient();
        // Writes left at the drain's bound are lost data: not a clean stop.
        if (!ServerShutdown::Run(manager)) return 1;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("haneul stopped: ") + error.what());
        return 1;
    }
    return 0;
}
