// The bot swarm against one server in this process (see SwarmServer); the
// same program in its child mode drives a share of the bots (SwarmBots).
//
//   swarm_bench [--bots N] [--play SECONDS] [--per-process N] [--scene NAME] [--server-cpu CORE] [--spread] [--settle
//   SECONDS]
//
// The world is Scenes/<NAME>.json below HANEUL_ASSETS (the source tree's
// assets when unset), the sample world by default.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/swarm/SwarmBots.h"
#include "bench/swarm/SwarmServer.h"
#include "engine/core/Log.h"
#include "engine/testing/SourceTree.h"

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: swarm_bench [--bots N (1-1000)] [--play SECONDS] [--per-process N] [--scene NAME] "
                 "[--server-cpu CORE] [--spread] [--settle SECONDS]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    SwarmServer::Options server;
    SwarmBots::Options bots;
    bool child = false;
    try {
        // The children find the same assets.
        if (!std::getenv("HANEUL_ASSETS"))
            setenv("HANEUL_ASSETS", engine::testing::SourceTree::Path("assets").c_str(), 1);
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            const bool more = i + 1 < argc;
            if (a == "--child" && i + 2 < argc) {
                child = true;
                bots.first = std::stoi(argv[++i]);
                bots.count = std::stoi(argv[++i]);
            } else if (a == "--stand-in-port" && more) {
                bots.standInPort = static_cast<uint16_t>(std::stoi(argv[++i]));
            } else if (a == "--scene" && more) {
                server.scene = argv[++i];
            } else if (a == "--bots" && more) {
                server.bots = std::stoi(argv[++i]);
            } else if (a == "--play" && more) {
                server.playSeconds = std::stod(argv[++i]);
            } else if (a == "--settle" && more) {
                server.settleSeconds = std::stod(argv[++i]);
            } else if (a == "--spread") {
                server.spread = bots.spread = true;
            } else if (a == "--server-cpu" && more) {
                server.serverCpu = std::stoi(argv[++i]);
            } else if (a == "--per-process" && more) {
                server.botsPerProcess = std::stoi(argv[++i]);
            } else {
                return Usage();
            }
        }
        if (child) {
            bots.scene = server.scene;
            return SwarmBots::Run(bots);
        }
        if (server.bots < 1 || server.bots > 1000 || server.botsPerProcess < 1 || !(server.playSeconds > 0))
            return Usage();
        server.self = fs::read_symlink("/proc/self/exe").string();
        return SwarmServer::Run(server);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("swarm stopped: ") + error.what());
        return 1;
    }
}
