#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/JsonPost.h"
#include "game/login/LoginCertRecords.h"

// The client's login-certificate request: the platform's code in, the
// player's platform id and the game servers out. Started once, polled each
// frame; the outcome is what the login screen shows.
class LoginCertificate {
public:
    static constexpr const char* Path = "/MMO/LoginCertAsync";
    static constexpr uint16_t DefaultPort = 8680;

    enum class Outcome {
        // The request could not be made or answered (transport, timeout, status).
        TransportError,
        // The answer is not a NetLoginInfo.
        NoAnswer,
        // ErrorCode is not 0.
        Refused,
        // No server in the answer.
        NoServers,
        Ok,
    };
    struct Result {
        Outcome outcome = Outcome::TransportError;
        NetLoginInfo info;
    };

    LoginCertificate(const std::string& host, uint16_t port, const std::string& platformToken);

    // The result once the answer is in (once).
    std::optional<Result> Poll();

    // What an answer's text means.
    static Result Read(const engine::platform::JsonPost::Result& answer);

private:
    std::unique_ptr<engine::platform::JsonPost> post;
};
