#pragma once

#include "engine/platform/SignInProvider.h"

namespace engine::platform {

// A sign-in that never succeeds: the road of a player the platform refuses.
class FailingSignInProvider : public SignInProvider {
public:
    void Authenticate(const std::function<void(bool success)>& done) override { done(false); }
    std::string UserId() const override { return {}; }
    std::string ServerAuthCode() const override { return {}; }
};

}  // namespace engine::platform
