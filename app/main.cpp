#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Mode selection: a dedicated server without a display or when asked.
int main(int argc, char** argv) {
    bool server = false;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server") == 0) server = true;
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) headless = true;
    std::printf("haneul: mode %s\n", server || headless ? "server" : "client");
    return 0;
}
