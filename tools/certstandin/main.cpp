/*
 * Reads the configuration, then runs one LoginCertStandIn until a signal ends the wait. Settings
 * are declared with defaults, filled from the --config files and then the environment, and turned
 * into a LoginCertStandIn::Settings that lists one game server. The exit status is 2 for a bad
 * argument or setting, 1 when serving throws and 0 after a stop signal.
 */
#include <csignal>
#include <cstdio>
#include <string>

#include "engine/core/Settings.h"
#include "tools/certstandin/LoginCertStandIn.h"

// The stand-in's program: serves until SIGINT or SIGTERM.
int main(int argc, char** argv) {
    engine::Settings s;
    s.Declare("standInAddress", std::string("127.0.0.1"), "loopback address the stand-in listens on");
    s.Declare("standInPort", int64_t{8680}, "port the stand-in listens on");
    s.Declare("gameServerName", std::string("Local"), "name of the one game server it hands out");
    s.Declare("gameServerAddress", std::string("127.0.0.1"), "address of that game server");
    s.Declare("gameServerPort", int64_t{7777}, "port of that game server");
    s.Declare("gameServerFreq", int64_t{1}, "its Freq value");
    LoginCertStandIn::Settings settings;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // A trailing --config with no file name fails this test and ends in the usage branch.
            if (a == "--config" && i + 1 < argc) {
                s.LoadFile(argv[++i]);
            } else {
                std::fprintf(stderr, "usage: haneul_cert_standin [--config FILE]\n");
                return 2;
            }
        }
        s.LoadEnvironment();
        const int64_t port = s.GetInt("standInPort");
        const int64_t gamePort = s.GetInt("gameServerPort");
        // Checked while still 64-bit: the cast to uint16_t below would turn 65536 into 0.
        if (port < 0 || port > 65535) throw engine::SettingsError("setting 'standInPort' must be a port (0-65535)");
        if (gamePort < 0 || gamePort > 65535)
            throw engine::SettingsError("setting 'gameServerPort' must be a port (0-65535)");
        settings.bindAddress = s.GetString("standInAddress");
        settings.port = static_cast<uint16_t>(port);
        settings.servers = {{s.GetString("gameServerName"), s.GetString("gameServerAddress"), std::to_string(gamePort),
                             static_cast<int32_t>(s.GetInt("gameServerFreq"))}};
    } catch (const std::exception& error) {
        std::fprintf(stderr, "haneul_cert_standin: %s\n", error.what());
        return 2;
    }
    // Both signals are blocked before Start because new threads inherit the mask; a thread with
    // them unblocked could take the default action and end the process before sigwait returns.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        LoginCertStandIn standIn(settings);
        standIn.Start();
        std::printf("haneul_cert_standin: serving on %s:%u\n", settings.bindAddress.c_str(), standIn.Port());
        // Output to a pipe or file is fully buffered, so without the flush this line would stay
        // unseen while sigwait blocks.
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "haneul_cert_standin: %s\n", error.what());
        return 1;
    }
    return 0;
}
