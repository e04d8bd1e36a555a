#pragma once

#include <string>

// The client's frame loop on a window: the event pump, one scene frame,
// the drawing and the present, until the window closes or a quit is asked.
// Nothing of the game shows yet: an empty scene under its camera.
class ClientLoop {
public:
    struct Options {
        // Frames to run; 0 runs until the window closes.
        int frames = 0;
        // Where the last frame drawn is saved as PNG (empty: not saved).
        std::string screenshot;
    };

    explicit ClientLoop(Options options) : options(std::move(options)) {}

    // The process exit code.
    int Run();

private:
    Options options;
};
