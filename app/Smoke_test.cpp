#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/testing/ClosedPort.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
};

// The program as a player starts it, with a display that SDL's offscreen
// driver stands in for.
// No stand-in answers, so the host's client road stops there: the host
// never serves, and its camera stays on the world's town.
Outcome Haneul(const std::string& args) {
    std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DISPLAY=:0 HANEUL_STAND_IN_PORT=" +
                          std::to_string(engine::testing::ClosedPort()) + " '" + HANEUL_BINARY + "' " + args + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(HaneulSmoke, TheHostOpensItsWindowDrawsTheWorldsTownAndClosesCleanly) {
    fs::path png = fs::temp_directory_path() / ("haneul_smoke_" + std::to_string(getpid()) + ".png");
    Outcome run = Haneul("--frames 5 --screenshot '" + png.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("mode host"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("client window 1280 x 720"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("client closed"), std::string::npos) << run.output;

    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 1280);
    EXPECT_EQ(frame->h, 720);
    // The town's ground (its two tones) fills most of the picture; its houses and well the rest.
    int ground = 0;
    const Uint8* pixels = static_cast<const Uint8*>(frame->pixels);
    auto near = [](const Uint8* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const Uint8* p = pixels + y * frame->pitch + x * 4;
            if (near(p, 196, 176, 140) || near(p, 170, 150, 118)) ++ground;
        }
    EXPECT_GT(ground, frame->w * frame->h / 2);
    SDL_FreeSurface(frame);
    fs::remove(png);
}

TEST(HaneulSmoke, BadClientArgumentsAreRefused) {
    for (const char* args : {"--frames", "--frames 0", "--frames many", "--screenshot"}) {
        Outcome run = Haneul(args);
        EXPECT_EQ(run.status, 2) << args << ": " << run.output;
    }
}

}  // namespace
