#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/testing/ChildProcess.h"

// A game as a player's machine would run it, every part a child process on
// loopback: `haneul --server` on a port of the system's choosing, the
// login-certificate stand-in naming that server, and bots pointed at the
// stand-in. Every wait is bounded; every process is ended by its pid.
class LocalGame {
public:
    struct Binaries {
        std::string server, standIn, bot;
    };
    // env is given to every process (the database, the assets).
    LocalGame(Binaries binaries, std::map<std::string, std::string> env);

    // Starts the server and then the stand-in; false (with the output in
    // failure()) when either did not come up within the bound.
    bool Start(double timeoutSeconds);
    // SIGTERM to the server; its exit code, none when it did not stop within
    // the bound. The stand-in stops with it.
    std::optional<int> Stop(double timeoutSeconds);

    // A bot with these settings (HANEUL_BOT_USER and the like) added to the env.
    std::unique_ptr<ChildProcess> Bot(const std::map<std::string, std::string>& settings) const;

    ChildProcess& Server() { return *server_; }
    uint16_t ServerPort() const { return serverPort_; }
    const std::string& failure() const { return failure_; }

private:
    Binaries binaries_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> standIn_;
    uint16_t serverPort_ = 0;
    uint16_t standInPort_ = 0;
    std::string failure_;
};
