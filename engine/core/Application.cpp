/*
 * Answers questions about the process from the build version, the environment and the arguments,
 * and keeps two process-wide flags. The flags are atomics, so one thread can request a quit while
 * another polls for it. A request stays set until ClearQuitRequest.
 */
#include "engine/core/Application.h"

#include <atomic>
#include <cstdlib>

#ifndef HANEUL_VERSION
#error "HANEUL_VERSION must be defined by the build"
#endif

namespace engine {

namespace {
std::atomic<bool> quitRequested{false};
std::atomic<bool> noGraphicsDevice{false};

// An empty variable counts as unset.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

std::string_view Application::Version() { return HANEUL_VERSION; }

std::string Application::VersionText() { return "V " + std::string(Version()); }

bool Application::IsHeadless(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--headless") return true;
    }
    // Either display variable is enough; X11 and Wayland are not told apart.
    return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
}

bool Application::IsHeadless(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return IsHeadless(args);
}

bool Application::NoGraphicsDevice() { return noGraphicsDevice.load(); }
void Application::SetNoGraphicsDevice(bool none) { noGraphicsDevice.store(none); }

void Application::RequestQuit() { quitRequested.store(true); }
bool Application::QuitRequested() { return quitRequested.load(); }
void Application::ClearQuitRequest() { quitRequested.store(false); }

}  // namespace engine
