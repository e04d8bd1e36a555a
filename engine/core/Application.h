#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Facts about the running program, and the quit request the frame loop polls.
class Application {
public:
    // The project version, e.g. "0.1.0".
    static std::string_view Version();
    // "V " + version, as shown on the title and login screens.
    static std::string VersionText();

    // No display (DISPLAY and WAYLAND_DISPLAY unset or empty), or "--headless" given.
    static bool IsHeadless(const std::vector<std::string>& args);
    static bool IsHeadless(int argc, const char* const* argv);

    // Set at start when no graphics device is used (headless start, volume 0).
    static bool NoGraphicsDevice();
    static void SetNoGraphicsDevice(bool none);

    // Any thread (or a signal handler) may ask; the frame loop ends after the frame.
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuitRequest();
};

}  // namespace engine
