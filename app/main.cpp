#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ClientLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

void PrintUsage() {
    std::printf(
        "usage: haneul [--server] [--headless] [--frames N] [--screenshot FILE] [--version] [--help]\n"
        "  --server           run a dedicated server (no window)\n"
        "  --headless         behave as if no display were present\n"
        "  --frames N         client: close after N frames\n"
        "  --screenshot FILE  client: save the last frame as PNG\n");
}

}  // namespace

// Argument parsing and mode selection. A process without a display starts as
// a dedicated server; otherwise it opens the client.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool server = false;
    ClientLoop::Options client;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--frames" || a == "--screenshot") && i + 1 >= args.size()) {
            std::fprintf(stderr, "haneul: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--frames") {
            try {
                client.frames = std::stoi(args[++i]);
            } catch (const std::exception&) {
                client.frames = -1;
            }
            if (client.frames < 1) {
                std::fprintf(stderr, "haneul: --frames needs a whole number above 0\n");
                return 2;
            }
        } else if (a == "--screenshot") {
            client.screenshot = args[++i];
        } else if (a == "--server") {
            server = true;
        } else if (a == "--headless") {
            // read by Application::IsHeadless
        } else if (a == "--version") {
            std::printf("%s\n", engine::Application::VersionText().c_str());
            return 0;
        } else if (a == "--help" || a == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "haneul: unknown argument '%s'\n", a.c_str());
            PrintUsage();
            return 2;
        }
    }

    std::signal(SIGINT, [](int) { engine::Application::RequestQuit(); });
    std::signal(SIGTERM, [](int) { engine::Application::RequestQuit(); });

    const bool headless = engine::Application::IsHeadless(args);
    if (server || headless) engine::Application::SetNoGraphicsDevice(true);
    const char* mode = server ? "server" : headless ? "server (headless)" : "client";
    engine::Log::Info(std::string("haneul ") + engine::Application::VersionText() + ": mode " + mode);
    std::printf("haneul: mode %s\n", mode);
    if (server || headless) return 0;
    std::fflush(stdout);
    try {
        return ClientLoop(client).Run();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("client: ") + e.what());
        return 1;
    }
}
