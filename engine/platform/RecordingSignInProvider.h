#pragma once

#include <string>

#include "engine/platform/SignInProvider.h"

namespace engine::platform {

// For tests: answers what it is told and counts the sign-ins.
class RecordingSignInProvider : public SignInProvider {
public:
    bool succeed = true;
    std::string userId = "recorded-user";
    std::string authCode = "recorded-code";
    int authentications = 0;

    void Authenticate(const std::function<void(bool success)>& done) override {
        ++authentications;
        done(succeed);
    }
    std::string UserId() const override { return succeed ? userId : std::string(); }
    std::string ServerAuthCode() const override { return succeed ? authCode : std::string(); }
};

}  // namespace engine::platform
