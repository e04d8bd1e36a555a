#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

void PrintUsage() {
    std::printf(
        "usage: haneul [--server] [--headless] [--version] [--help]\n"
        "  --server     run a dedicated server (no window)\n"
        "  --headless   behave as if no display were present\n");
}

}  // namespace

// Argument parsing and mode selection. A process without a display starts as
// a dedicated server; otherwise it opens the client.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool server = false;
    for (const std::string& a : args) {
        if (a == "--server") {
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
    return 0;
}
