/*
 * Checks the version text, the headless decision and the quit flag. The headless cases vary both
 * display variables and the flag in a table, then repeat the flag through the argc/argv overload.
 * The quit flag is global to the process, so its test clears it before and after use.
 */
#include "engine/core/Application.h"
#include "engine/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace engine {
namespace {

TEST(Application, VersionText) {
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_EQ(Application::VersionText(), "V " + std::string(Application::Version()));
}

TEST(Application, HeadlessWithoutADisplayOrWhenAsked) {
    struct Case {
        const char* display;
        const char* wayland;
        bool flag;
        bool headless;
    };
    // The first and fourth rows expect the same answer, since empty variables count as unset; the
    // last shows that the flag wins over a display.
    const Case cases[] = {{nullptr, nullptr, false, true},
                          {":0", nullptr, false, false},
                          {nullptr, "wayland-0", false, false},
                          {"", "", false, true},
                          {":0", nullptr, true, true}};
    for (const Case& c : cases) {
        testing::ScopedEnv d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
        std::vector<std::string> args{"--server"};
        if (c.flag) args.push_back("--headless");
        EXPECT_EQ(Application::IsHeadless(args), c.headless)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " " << c.flag;
    }
    testing::ScopedEnv d("DISPLAY", ":1");
    const char* argv[] = {"haneul", "--headless"};
    EXPECT_TRUE(Application::IsHeadless(2, argv));
    // With argc 1 the flag lies beyond the counted arguments and must be ignored.
    EXPECT_FALSE(Application::IsHeadless(1, argv));
}

TEST(Application, QuitRequestFromAnotherThread) {
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::QuitRequested());
    // Joining first guarantees that the request is made before it is read.
    std::thread([] { Application::RequestQuit(); }).join();
    EXPECT_TRUE(Application::QuitRequested());
    Application::ClearQuitRequest();
}

}  // namespace
}  // namespace engine
