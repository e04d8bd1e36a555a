#pragma once

#include <functional>
#include <string>

namespace engine::platform {

// One way of signing the local player in: the phone platform's game
// services, or a stand-in. It answers once per sign-in with a success flag.
class SignInProvider {
public:
    virtual ~SignInProvider() = default;
    // Calls done with the result, on the calling (main) thread.
    virtual void Authenticate(const std::function<void(bool success)>& done) = 0;
    // The signed-in player's platform id ("" before a sign-in succeeded).
    virtual std::string UserId() const = 0;
    // The code the login-certificate service exchanges for the player's id.
    virtual std::string ServerAuthCode() const = 0;
};

}  // namespace engine::platform
