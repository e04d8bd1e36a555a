/*
 * Forwards sign-in calls to one provider, chosen when the shared instance is first asked for.
 */
#include "engine/platform/PlatformSignIn.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalSignInProvider.h"

namespace engine::platform {

PlatformSignIn::PlatformSignIn(std::unique_ptr<SignInProvider> provider) : provider(std::move(provider)) {}

PlatformSignIn& PlatformSignIn::Instance() {
    // Built once, so makeProvider must be set before the first call; a later change has no effect
    // here.
    static PlatformSignIn instance(makeProvider ? makeProvider() : std::make_unique<LocalSignInProvider>());
    return instance;
}

void PlatformSignIn::Login(const LoginCB& cbFunc) {
    // The callback is captured by copy, so a provider may answer after Login has returned.
    provider->Authenticate([cbFunc](bool success) {
        Log::Info(std::string("google login state ") + (success ? "True" : "False"));
        if (cbFunc) cbFunc(success);
    });
}

std::string PlatformSignIn::GetUseId() const { return provider->UserId(); }

std::string PlatformSignIn::GetServerAuthCode() const { return provider->ServerAuthCode(); }

}  // namespace engine::platform
