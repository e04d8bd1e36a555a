#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SignInProvider.h"

namespace engine::platform {

// Signs in on this machine, without the phone platform: the player's id is
// given (a setting), else HANEUL_SIGNIN_USER; the code carries it in a form
// the local login-certificate stand-in reads back. No id, no sign-in.
class LocalSignInProvider : public SignInProvider {
public:
    static constexpr const char* EnvironmentVariable = "HANEUL_SIGNIN_USER";
    static constexpr std::string_view CodePrefix = "local.";

    explicit LocalSignInProvider(std::string userId = {});

    void Authenticate(const std::function<void(bool success)>& done) override;
    std::string UserId() const override { return signedIn ? userId : std::string(); }
    std::string ServerAuthCode() const override { return signedIn ? CodeFor(userId) : std::string(); }

    // "local." and the id's bytes in lower-case hex.
    static std::string CodeFor(std::string_view userId);
    // The id in a code of CodeFor; none for any other text.
    static std::optional<std::string> UserIdOf(std::string_view code);

private:
    std::string userId;
    bool signedIn = false;
};

}  // namespace engine::platform
