#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/SignInProvider.h"

namespace engine::platform {

// The one object the login screen signs in with: configured once, at its
// first use, with the provider that makeProvider makes (by default the local
// one), and kept for the rest of the process. It never logs the code nor the
// player's id.
class PlatformSignIn {
public:
    using LoginCB = std::function<void(bool success)>;

    // Makes the provider at the first use of Instance; set it before that.
    static inline std::function<std::unique_ptr<SignInProvider>()> makeProvider;

    static PlatformSignIn& Instance();

    // Signs in; logs "google login state" with the result, then calls back.
    void Login(const LoginCB& cbFunc);
    std::string GetUseId() const;
    std::string GetServerAuthCode() const;

    SignInProvider& Provider() const { return *provider; }

private:
    explicit PlatformSignIn(std::unique_ptr<SignInProvider> provider);

    std::unique_ptr<SignInProvider> provider;
};

}  // namespace engine::platform
