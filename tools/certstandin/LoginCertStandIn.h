#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/login/LoginCertRecords.h"

namespace httplib {
class Server;
}

// Answers the client's login-certificate request on this machine, for codes
// of the local sign-in, so the whole login road runs without the outside
// service. Loopback only; it logs nothing of codes or player ids.
class LoginCertStandIn {
public:
    struct Settings {
        std::string bindAddress = "127.0.0.1";
        // 0 takes any free port.
        uint16_t port = 8680;
        std::vector<LoginServerInfo> servers{{"Local", "127.0.0.1", "7777", 1}};

        // On any free port, naming one server: the game's on this machine at `gamePort`.
        static Settings ForLocalServer(uint16_t gamePort) {
            Settings s;
            s.port = 0;
            s.servers = {{"Local", "127.0.0.1", std::to_string(gamePort), 1}};
            return s;
        }
    };
    // What a request gets: the status and the answer's record.
    struct Answer {
        int status = 200;
        NetLoginInfo info;
    };
    // ErrorCode of a code that is not of the local sign-in, and of a body that is no request.
    static constexpr int32_t UnknownCode = 1;
    static constexpr int32_t BadRequest = 2;

    explicit LoginCertStandIn(Settings settings);
    ~LoginCertStandIn();
    LoginCertStandIn(const LoginCertStandIn&) = delete;
    LoginCertStandIn& operator=(const LoginCertStandIn&) = delete;

    // Binds and serves on a thread of its own; throws for an address that is
    // not loopback, or when the port cannot be bound.
    void Start();
    void Stop();
    uint16_t Port() const { return port; }

    Answer AnswerFor(const std::string& body) const;
    static bool IsLoopback(const std::string& address);

private:
    Settings settings;
    std::unique_ptr<httplib::Server> server;
    std::thread serving;
    uint16_t port = 0;
};
