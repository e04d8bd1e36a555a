#include "app/testing/LocalGame.h"

#include <signal.h>

#include <charconv>
#include <utility>

namespace {

// The number written right after the first `marker` in the output; 0 when none.
// Both programs write that line in one piece, so it never arrives cut.
uint16_t PortAfter(const std::string& output, const std::string& marker) {
    const size_t at = output.find(marker);
    if (at == std::string::npos) return 0;
    const char* from = output.data() + at + marker.size();
    unsigned port = 0;
    // Reads digits up to the first other character, so "8123" before a line end gives 8123. With
    // no digits, or a number too large for the type, port stays 0.
    std::from_chars(from, output.data() + output.size(), port);
    return port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

}  // namespace

LocalGame::LocalGame(Binaries binaries, std::map<std::string, std::string> env)
    : binaries_(std::move(binaries)), env_(std::move(env)) {}

bool LocalGame::Start(double timeoutSeconds) {
    std::map<std::string, std::string> env = env_;
    // Set after env_ was copied, so it wins over a port given by the caller.
    env["HANEUL_SERVER_PORT"] = "0";
    server_ = std::make_unique<ChildProcess>(binaries_.server, std::vector<std::string>{"--server"}, env);
    const std::string serving = "serving on port ";
    if (!server_->WaitForOutput(serving, timeoutSeconds)) {
        failure_ = "the server did not come up:\n" + server_->Output();
        return false;
    }
    serverPort_ = PortAfter(server_->Output(), serving);
    env = env_;
    env["HANEUL_STAND_IN_PORT"] = "0";
    env["HANEUL_GAME_SERVER_PORT"] = std::to_string(serverPort_);
    standIn_ = std::make_unique<ChildProcess>(binaries_.standIn, std::vector<std::string>{}, env);
    const std::string standing = "serving on 127.0.0.1:";
    if (!standIn_->WaitForOutput(standing, timeoutSeconds)) {
        failure_ = "the stand-in did not come up:\n" + standIn_->Output();
        return false;
    }
    standInPort_ = PortAfter(standIn_->Output(), standing);
    // A 0 here means the line came without a usable number.
    return serverPort_ != 0 && standInPort_ != 0;
}

std::optional<int> LocalGame::Stop(double timeoutSeconds) {
    if (!server_) return std::nullopt;
    server_->Signal(SIGTERM);
    std::optional<int> code = server_->Wait(timeoutSeconds);
    if (standIn_) {
        standIn_->Signal(SIGTERM);
        standIn_->Wait(timeoutSeconds);
    }
    return code;
}

std::unique_ptr<ChildProcess> LocalGame::Bot(const std::map<std::string, std::string>& settings) const {
    std::map<std::string, std::string> env = env_;
    env["HANEUL_STAND_IN_PORT"] = std::to_string(standInPort_);
    for (const auto& [name, value] : settings) env[name] = value;
    return std::make_unique<ChildProcess>(binaries_.bot, std::vector<std::string>{}, env);
}
