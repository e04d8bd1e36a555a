#pragma once

#include <string>

// The server side of the swarm, in this process: the world's scene with its
// network manager on loopback TCP, the real database (a fresh one of its
// own), the login-certificate stand-in, and the bot processes. Two phases:
// everyone logs in, then everyone walks and fights for a while. It prints
// the figures, and one line of JSON with them.
class SwarmServer {
public:
    struct Options {
        int bots = 10;
        // Bots per child process at most.
        int botsPerProcess = 125;
        double playSeconds = 30;
        // Seconds of play before the measured ones (time for a spread to happen).
        double settleSeconds = 0;
        // Seconds the login phase may take at most.
        double loginSeconds = 180;
        std::string scene = "World";
        double frameRate = 30;
        // The core the server's main thread is pinned to once the bots started; none when negative.
        int serverCpu = -1;
        // The bots spread over the world before they roam (else they stay in a crowd around the start).
        bool spread = false;
        // This program, started again in its child mode.
        std::string self;
    };

    // The exit code: 0 when every bot reached the world and the figures were made.
    static int Run(const Options& options);
};
