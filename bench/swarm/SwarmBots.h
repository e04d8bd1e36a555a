#pragma once

#include <cstdint>
#include <string>

// The child side of the swarm: one process driving many bot connections,
// each in a scene of its own with the real client manager, the client's road
// and a SwarmBot. It starts one road a frame, plays until SIGTERM or SIGINT,
// leaves cleanly and prints one line of JSON with its counts.
class SwarmBots {
public:
    struct Options {
        int first = 0;
        int count = 0;
        uint16_t standInPort = 0;
        std::string scene;
        double frameRate = 30;
        // Seconds each step of a road may take.
        double stepSeconds = 120;
        // The bots spread over the whole world first (see SwarmBot).
        bool spread = false;
    };

    // The process's exit code: 0 when every bot reached the world.
    static int Run(const Options& options);
    // User id and character name of bot i, the same on both sides.
    static std::string User(int i);
    static std::string CharacterName(int i);
};
